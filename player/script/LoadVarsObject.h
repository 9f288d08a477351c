// LoadVars and loadVariables: name=value pairs (URL-encoded, '&' between them) read from a file
// beside the movie into an object's or a timeline's variables. Internal to the interpreter.
#pragma once

#include <string>

#include "player/Script.h"

namespace player {

// Makes LoadVars and its prototype and publishes it in `global`. On a full heap it leaves out what
// it cannot make; it throws nothing but std::bad_alloc.
void InitLoadVars(Context& ctx, Object& global);
// Sets a member of `target` (an object or a timeline) for every pair of `text`.
void DecodeVariables(Machine& m, const Value& target, const std::string& text);
// Asks for `url` to be read in a later tick and given to target.onData(text), or (a timeline, or
// `variables`) to DecodeVariables; false when too many loads wait already.
bool RequestLoad(Machine& m, const Value& target, const std::string& url, bool variables);

}  // namespace player
