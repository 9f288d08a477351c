// System (capabilities, security) and PrintJob as a screensaver's movie meets them: the machine
// described by fixed, documented values, a local sandbox, and printing that never starts.
// Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Publishes System and PrintJob in `global`. On a full heap it leaves out what it cannot make; it
// throws nothing but std::bad_alloc.
void InitSystemObjects(Context& ctx, Object& global);
// Publishes ExternalInterface in `external` (the flash.external package object), with nothing to
// call outside the movie.
void InitExternalInterface(Context& ctx, Object& external);

}  // namespace player
