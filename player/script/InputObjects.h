// Key, Mouse and SharedObject: the objects and their listeners (called by player/Input.cpp when
// input comes; the screensaver gives none), Key's state as input left it; shared objects are kept
// in memory for the life of the player. Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Publishes Key, Mouse and SharedObject in `global` and gives Stage (made before) its scale mode,
// alignment and listeners. On a full heap it leaves out what it cannot make; it throws nothing but
// std::bad_alloc.
void InitInputObjects(Context& ctx, Object& global);

}  // namespace player
