// Text fields broadcast to listeners as AsBroadcaster objects do: each field starts with itself
// as its only listener in `_listeners`, and addListener, removeListener and broadcastMessage
// work on that list. Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Puts addListener, removeListener and broadcastMessage on the text fields' prototype, hidden
// from for-in. Leaves out what a full heap cannot hold; throws nothing but std::bad_alloc.
void AddFieldBroadcasting(Context& ctx, Object& textFieldProto);
// Gives a text field's new member object `vars` its `_listeners`: the field itself. Nothing when
// the heap is full.
void StartFieldListeners(Context& ctx, DisplayObject& field, Object& vars);

}  // namespace player
