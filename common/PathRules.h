// The string rules of the path helpers, apart from the platform. The platform's answers come through
// PathPlatform, so the rules run natively with injected answers and on Windows with the real calls.
#pragma once

#include <cstddef>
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

}  // namespace kvfiles
