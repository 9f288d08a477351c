// TextSnapshot: the characters of the static texts a clip shows, for scripts to read and search.
// Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Makes TextSnapshot and its prototype and publishes it in `global`. On a full heap it leaves out
// what it cannot make; it throws nothing but std::bad_alloc.
void InitTextSnapshot(Context& ctx, Object& global);
// clip.getTextSnapshot(): `new TextSnapshot(clip)` with whatever _global.TextSnapshot is now;
// undefined when that is no function.
Value NewTextSnapshot(Machine& m, const Value& clip);

}  // namespace player
