// The helper's one argument, taken from its whole command line. Platform-free, tested natively.
#pragma once

#include <string_view>

namespace kvuninst {

// The path after the program name: the text between quotes when it starts with one, otherwise the rest
// of the line without surrounding blanks (a long path with blanks works unquoted too). Empty when the
// line holds no argument. The result points into `commandLine`.
std::string_view PathArgument(std::string_view commandLine);

}  // namespace kvuninst
