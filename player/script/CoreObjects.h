// The core built-in objects (Object, Function, Array, String, Number, Boolean, ASSetPropFlags).
// Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Makes the prototypes (kept in ctx: objectProto ... booleanProto) and the constructors, and
// publishes them in `global`. On a full heap it leaves out what it cannot make; it throws nothing
// but std::bad_alloc.
void InitCoreObjects(Context& ctx, Object& global);

}  // namespace player
