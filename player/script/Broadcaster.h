// Listener lists as AsBroadcaster gives them to Key, Mouse, Stage, Selection, text fields and any
// object a script initializes: `_listeners` and addListener, removeListener and broadcastMessage
// working on it. Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Makes `o` a broadcaster: an empty `_listeners` array and the three methods, hidden. Leaves out
// what a full heap cannot hold; throws nothing but std::bad_alloc.
void MakeBroadcaster(Context& ctx, Object& o);
// Puts only the three methods on `o` (a prototype whose instances keep their own lists), hidden.
void AddBroadcasterMethods(Context& ctx, Object& o);
// A new empty array for a listener list, or null when the heap is full.
Object* NewListenerArray(Context& ctx);

}  // namespace player
