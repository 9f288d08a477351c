// escape() and unescape(): URL coding of strings as the original player did it. Internal to the
// interpreter.
#pragma once

#include <string>

#include "player/Script.h"

namespace player {

// Every byte but letters and digits as %XX (upper-case hex).
std::string Escape(const std::string& bytes);
// %XX back to its byte and '+' to a space; a '%' followed by what is no hex pair is dropped with
// the characters it swallowed (one when the first is no hex digit, else two).
std::string Unescape(const std::string& text);
// Publishes escape and unescape in `global`.
void InitUrlCoding(Context& ctx, Object& global);

}  // namespace player
