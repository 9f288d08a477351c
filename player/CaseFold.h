// Case-insensitive names (SWF 6 and before): letters folded to lower case as the original player
// folded them, ASCII and the letters of the European scripts (Latin, Greek, Cyrillic) in UTF-8.
#pragma once

#include <string>

namespace player {

// `s` with its upper-case letters lower-cased; bytes that are no UTF-8 stay as they are. Throws
// nothing but std::bad_alloc.
std::string FoldCase(const std::string& s);

}  // namespace player
