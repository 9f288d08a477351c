// The string rules of the path helpers, apart from the platform. The platform's answers come through
// PathPlatform, so the rules run natively with injected answers and on Windows with the real calls.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace kvfiles {

// The size of FindFirstFileA's cFileName field.
constexpr std::size_t kFindNameSize = 260;

// What the helpers ask the platform. Each call has the contract of the Win32 function it stands for:
// the buffer functions return the text length on success, the needed size (NUL included) when the buffer
// is too small, 0 on failure.
class PathPlatform {
 public:
  virtual ~PathPlatform() = default;
  virtual unsigned QueryWindowsDirectory(char* buffer, unsigned capacity) = 0;
  virtual unsigned QueryTempPath(unsigned capacity, char* buffer) = 0;
  virtual unsigned QueryShortPathName(const char* path, char* buffer, unsigned capacity) = 0;
  virtual unsigned QueryFullPathName(const char* path, unsigned capacity, char* buffer) = 0;
  // Looks up a path without wildcards; on success fills name (kFindNameSize bytes, like cFileName) with the
  // stored name of its last component and returns true. The search is closed before it returns.
  virtual bool FindStoredName(const char* path, char* name) = 0;
};

// The helpers of kvfiles.h over an injected platform. Never fail, never overrun a buffer:
// - a directory that does not fit the 255-character buffer is asked again with a buffer of the size the
//   system names; a failing Windows-directory query gives kFallbackWindowsDir, a failing temporary-directory
//   query gives the Windows directory (both always non-empty and ending in a backslash);
// - ShortPathOf and LongPathOf use larger buffers for inputs and answers that do not fit the usual ones;
// - a path component with a wildcard character is never looked up, so it is never renamed after another file.
std::string WindowsDirPathWith(PathPlatform& platform);
std::string TempDirPathWith(PathPlatform& platform);
std::string ShortPathOfWith(PathPlatform& platform, const std::string& path);
std::string LongPathOfWith(PathPlatform& platform, const std::string& path);

constexpr const char* kFallbackWindowsDir = "C:\\WINDOWS\\";
constexpr unsigned kDirCapacity = 255;   // stated to the directory queries and GetShortPathNameA
constexpr unsigned kLongestPath = 32768; // the longest path Windows knows (\\?\ form)

// The directory rule over a query of the GetTempPathA kind (query(buffer, capacity) -> unsigned): ask with a
// capacity of 255 characters, ask again with a buffer of the size the system names when that is larger,
// take the text up to its first NUL and append a backslash unless it ends in one. Writes the result,
// NUL-terminated, to out (outSize bytes) and returns its length; returns 0 (out unspecified) when the query
// fails, answers an empty text, or the answer does not fit out. Needs no heap: the setup launcher uses it.
template <typename Query>
std::size_t DirectoryRule(Query query, char* out, std::size_t outSize) {
  char first[kDirCapacity + 1] = {};
  const char* text = first;
  std::size_t textSize = sizeof first;
  const unsigned got = query(first, kDirCapacity);
  if (got == 0) return 0;
  if (got >= kDirCapacity) {
    if (got > kLongestPath || got + 1 > outSize) return 0;
    std::memset(out, 0, outSize);
    const unsigned again = query(out, got);
    if (again == 0 || again >= got) return 0;
    text = out;
    textSize = got;
  }
  std::size_t length = strnlen(text, textSize);
  if (length == 0) return 0;
  const bool slash = text[length - 1] != '\\';
  if (length + slash + 1 > outSize) return 0;
  if (text != out) std::memcpy(out, text, length);
  if (slash) out[length++] = '\\';
  out[length] = '\0';
  return length;
}

// WindowsDirPath and TempDirPath into a buffer, with their fallbacks. outSize must hold the fallback
// (16 bytes); returns the length.
template <typename WindowsQuery>
std::size_t WindowsDirPathInto(WindowsQuery windowsQuery, char* out, std::size_t outSize) {
  const std::size_t length = DirectoryRule(windowsQuery, out, outSize);
  if (length) return length;
  const std::size_t fallback = std::strlen(kFallbackWindowsDir);
  if (fallback + 1 > outSize) return 0;
  std::memcpy(out, kFallbackWindowsDir, fallback + 1);
  return fallback;
}
template <typename WindowsQuery, typename TempQuery>
std::size_t TempDirPathInto(WindowsQuery windowsQuery, TempQuery tempQuery, char* out, std::size_t outSize) {
  const std::size_t length = DirectoryRule(tempQuery, out, outSize);
  return length ? length : WindowsDirPathInto(windowsQuery, out, outSize);
}

}  // namespace kvfiles
