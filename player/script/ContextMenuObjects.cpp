// new ContextMenu(onSelect) sets onSelect, customItems (an empty array) and builtInItems (one
// flag per entry of the player's own menu, all true); hideBuiltInItems clears those flags.
// new ContextMenuItem(caption, onSelect, separatorBefore = false, enabled = true, visible = true)
// sets its members in that order. copy() on either makes another with the same members (a menu's
// items copied too).
#include "player/script/ContextMenuObjects.h"

#include "player/ArrayElements.h"
#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

// The entries of the player's own menu, in the order builtInItems lists them.
const char* const kBuiltInItems[] = {"print", "forward_back", "rewind", "loop", "play", "quality", "zoom", "save"};
const char* const kItemFlags[] = {"separatorBefore", "enabled", "visible"};
constexpr bool kItemFlagDefaults[] = {false, true, true};

Value Given(const Args& a, size_t i) { return i < a.size() ? a[i] : Value(); }

Value NewBuiltInItems(Machine& m, bool shown) {
  Object* items = m.NewPlain();
  if (items == nullptr) return Value();
  for (const char* name : kBuiltInItems) m.SetMember(Value::Obj(items), name, Value::Bool(shown));
  return Value::Obj(items);
}

Value MenuCtor(Machine& m, const Value& self, Args& a) {
  if (self.type != Value::Type::Object) return Value();
  m.SetMember(self, "onSelect", Given(a, 0));
  m.SetMember(self, "customItems", m.NewArray({}));
  m.SetMember(self, "builtInItems", NewBuiltInItems(m, true));
  return Value();
}

Value HideBuiltInItems(Machine& m, const Value& self, Args&) {
  const Value items = m.GetMember(self, "builtInItems");
  if (items.type != Value::Type::Object) return Value();
  for (const char* name : kBuiltInItems) m.SetMember(items, name, Value::Bool(false));
  return Value();
}

Value ItemCtor(Machine& m, const Value& self, Args& a) {
  if (self.type != Value::Type::Object) return Value();
  m.SetMember(self, "caption", Given(a, 0));
  m.SetMember(self, "onSelect", Given(a, 1));
  for (size_t i = 0; i < 3; ++i)
    m.SetMember(self, kItemFlags[i], Value::Bool(2 + i < a.size() ? ToBoolean(a[2 + i], m.version) : kItemFlagDefaults[i]));
  return Value();
}

// A new object made by the constructor that `like` was made by, with `args`.
Value MakeLike(Machine& m, const Value& like, Args args) {
  return ConstructObject(m, m.GetMember(like, "__constructor__"), args);
}

Value ItemCopy(Machine& m, const Value& self, Args&) {
  if (self.type != Value::Type::Object) return Value();
  Args args{m.GetMember(self, "caption"), m.GetMember(self, "onSelect")};
  for (const char* flag : kItemFlags) args.push_back(m.GetMember(self, flag));
  return MakeLike(m, self, std::move(args));
}

Value MenuCopy(Machine& m, const Value& self, Args&) {
  if (self.type != Value::Type::Object) return Value();
  Value copy = MakeLike(m, self, {m.GetMember(self, "onSelect")});
  if (copy.type != Value::Type::Object) return copy;
  const Value builtIn = m.GetMember(self, "builtInItems");
  const Value copiedBuiltIn = m.GetMember(copy, "builtInItems");
  if (builtIn.type == Value::Type::Object && copiedBuiltIn.type == Value::Type::Object)
    for (const char* name : kBuiltInItems) m.SetMember(copiedBuiltIn, name, m.GetMember(builtIn, name));
  const Value items = m.GetMember(self, "customItems");
  Args copiedItems;
  if (items.type == Value::Type::Object) {
    for (const Value& item : ElementValues(*items.object)) {
      Args none;
      copiedItems.push_back(item.type == Value::Type::Object ? m.CallMethod(item, "copy", none) : item);
    }
  }
  m.SetMember(copy, "customItems", m.NewArray(std::move(copiedItems)));
  return copy;
}

}  // namespace

void InitContextMenuObjects(Context& ctx, Object& global) {
  if (Object* proto = DefineBuiltinClass(ctx, global, "ContextMenu", MenuCtor, ctx.objectProto)) {
    SetBuiltin(ctx, *proto, "copy", NewFunction(ctx, MenuCopy));
    SetBuiltin(ctx, *proto, "hideBuiltInItems", NewFunction(ctx, HideBuiltInItems));
  }
  if (Object* proto = DefineBuiltinClass(ctx, global, "ContextMenuItem", ItemCtor, ctx.objectProto))
    SetBuiltin(ctx, *proto, "copy", NewFunction(ctx, ItemCopy));
}

}  // namespace player
