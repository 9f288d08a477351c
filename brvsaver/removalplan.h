// Texts and the command line the self-removal writes. Platform-free.
#pragma once

#include <string>

namespace brvsaver {

inline const char* const kRemoveCaption = "Remove screensaver";
inline const char* const kRemoveQuestion = "This Screensaver will be removed, continue?";
inline const char* const kRemovedText =
    "This screensaver have been removed successfully. Any remainder file will be removed at next startup.";
inline const char* const kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline const char* const kVendorKey = "Software\\Korvel\\Brivanta\\";
inline const char* const kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

inline std::string RunOnceValueName(const std::string& saverName) { return "Uninstall " + saverName; }

// A path with a blank is quoted, so that the command line keeps it whole (a volume without short names
// leaves the long path, blanks and all); other paths stay bare.
inline std::string QuotedIfBlank(const std::string& path) {
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

// windowsDir ends in a backslash; the helper's one argument is the screensaver's short path.
inline std::string RemovalCommand(const std::string& windowsDir, const std::string& saverShortPath) {
  return QuotedIfBlank(windowsDir + "kvuninst.exe") + " " + QuotedIfBlank(saverShortPath);
}

}  // namespace brvsaver
