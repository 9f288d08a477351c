// NetConnection and NetStream as a screensaver's movie meets them: no server is reached; streams
// of local files start and report what the original player reported. Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Publishes NetConnection and NetStream in `global`. On a full heap it leaves out what it cannot
// make; it throws nothing but std::bad_alloc.
void InitNetObjects(Context& ctx, Object& global);

}  // namespace player
