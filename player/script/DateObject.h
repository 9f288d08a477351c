// The Date object: time values read from the player's clock, local time in the clock's zone.
// Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Makes Date, its prototype and Date.UTC and publishes Date in `global`. On a full heap it leaves
// out what it cannot make; it throws nothing but std::bad_alloc.
void InitDateObject(Context& ctx, Object& global);

}  // namespace player
