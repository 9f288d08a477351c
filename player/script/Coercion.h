// Conversions of script values that call script code (an object's valueOf), as the player orders
// them. Internal to the interpreter. They throw what the called code throws (ScriptThrow,
// RecursionLimit, OutOfBudget); nothing is changed then but what that code changed.
#pragma once

#include "player/Script.h"

namespace player {

// What an object's valueOf() gives (an object too, when it gives one back); undefined for an
// object with no valueOf; any other value as it is.
Value ValueOf(Machine& m, const Value& v);

}  // namespace player
