// Path helpers shared by the three programs. Directory results always end in a backslash, so
// callers append a bare file name. Paths are ANSI strings in the system code page.
#pragma once

#include <cstddef>
#include <string>

namespace kvfiles {

std::string WindowsDirPath();
std::string TempDirPath();
std::string FileBaseName(const std::string& path);
std::string ShortPathOf(const std::string& path);
std::string LongPathOf(const std::string& path);

// WindowsDirPath and TempDirPath into a caller's buffer (size >= 16), without the heap or the C++ library
// (the setup launcher's small build). Return the length; a directory that does not fit the buffer counts as
// a failing query and gives the fallback.
std::size_t WindowsDirPathInto(char* out, std::size_t size);
std::size_t TempDirPathInto(char* out, std::size_t size);

}  // namespace kvfiles
