// Key, Mouse and SharedObject as a screensaver's movie meets them: the objects and their
// listeners exist, but no key or mouse input ever reaches the movie; shared objects are kept in
// memory for the life of the player. Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Publishes Key, Mouse and SharedObject in `global` and gives Stage (made before) its scale mode,
// alignment and listeners. On a full heap it leaves out what it cannot make; it throws nothing but
// std::bad_alloc.
void InitInputObjects(Context& ctx, Object& global);

}  // namespace player
