// The last projects opened or saved, newest first, kept under HKEY_CURRENT_USER\Software\Brivanta\brvmake.
#pragma once

#include <string>
#include <vector>

namespace brvmake {

constexpr int kMaxRecentProjects = 6;

// The list as stored; empty when there is none or it cannot be read.
std::vector<std::string> ReadRecentProjects();
// Puts `path` first (once, compared without regard to case) and stores the list; a registry that
// cannot be written leaves the list as it was (nothing to report: the list is a convenience).
std::vector<std::string> RememberRecentProject(const std::string& path);
// Removes a path (a project that no longer opens).
std::vector<std::string> ForgetRecentProject(const std::string& path);

}  // namespace brvmake
