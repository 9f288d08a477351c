// Path helpers shared by the three programs. Directory results always end in a backslash, so
// callers append a bare file name. Paths are ANSI strings in the system code page.
#pragma once

#include <string>

namespace kvfiles {

std::string WindowsDirPath();
std::string TempDirPath();
std::string FileBaseName(const std::string& path);
std::string ShortPathOf(const std::string& path);
std::string LongPathOf(const std::string& path);

}  // namespace kvfiles
