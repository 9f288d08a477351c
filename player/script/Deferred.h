// Calls that built-in objects make later, at the end of the frame being run (a LocalConnection's
// messages, a NetStream's status events): they wait with the timers and run after the frame's
// scripts, before the frame shows. Internal to the interpreter.
#pragma once

#include <vector>

#include "player/Script.h"

namespace player {

// Calls `function` (a native or script function) with `args` at the end of this frame, or of the
// next when this frame's timers ran already; one queued by such a call runs in the same frame end
// (a local file's load started by another's handler completes at once, as the original's did). False when too many calls and timers wait (nothing
// is queued then).
bool CallAtFrameEnd(Machine& m, const Value& function, std::vector<Value> args);

}  // namespace player
