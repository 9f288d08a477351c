/*
 * Puts the broadcaster methods on the text fields' prototype and starts a field's own listener
 * list with the field as its first entry.
 */
#include "player/script/FieldBroadcaster.h"

#include "player/ArrayElements.h"
#include "player/script/Broadcaster.h"
#include "player/script/Support.h"

namespace player {

void AddFieldBroadcasting(Context& ctx, Object& textFieldProto) { AddBroadcasterMethods(ctx, textFieldProto); }

void StartFieldListeners(Context& ctx, DisplayObject& field, Object& vars) {
  auto held = field.weak_from_this().lock();
  // Without an array prototype or a shared owner of the field, vars stays untouched.
  if (ctx.arrayProto == nullptr || !held) return;
  Object* list = NewListenerArray(ctx);
  if (list == nullptr) return;
  AppendElement(*list, Value::Display(held));
  SetBuiltin(ctx, vars, "_listeners", Value::Obj(list));
}

}  // namespace player
