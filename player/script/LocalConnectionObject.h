// LocalConnection as a screensaver's movie meets it: the class and its methods exist; a movie may
// take channel names, but no other movie ever listens, so messages reach nobody. Internal to the
// interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Publishes LocalConnection in `global`. On a full heap it leaves out what it cannot make; it
// throws nothing but std::bad_alloc.
void InitLocalConnection(Context& ctx, Object& global);

}  // namespace player
