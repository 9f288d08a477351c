// LocalConnection: objects of one player take channel names and send each other messages, which
// arrive at the end of the frame (no other program is reached). Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Publishes LocalConnection in `global`. On a full heap it leaves out what it cannot make; it
// throws nothing but std::bad_alloc.
void InitLocalConnection(Context& ctx, Object& global);

}  // namespace player
