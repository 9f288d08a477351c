// The installer's rules that need no window: the name from SCRNAME, which names are safe to install
// under, and the paths and registry data of an installation. Platform-free, tested natively.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brvsetup {

// SCRNAME's fixed 256-byte field: the bytes before the first zero byte, or all of them when none is
// zero. `count` is how many bytes the resource gave (at most 256 are read; a shorter resource ends the
// name at its last byte).
std::string SaverNameFromField(const char* bytes, size_t count);

// Whether the name can serve both as the base name of the installed file in the Windows directory and
// as the name of its uninstall key: not empty, no control character, none of \ / : * ? " < > |, not
// "." or "..", no trailing blank or dot (the file system drops them, so file and key would disagree)
// and no device name (CON, NUL, COM1, ...). isLeadByte tells the lead bytes of the code page's
// double-byte characters, whose second byte may look like "\" and is part of the character.
bool IsValidSaverName(std::string_view name, bool (*isLeadByte)(unsigned char));

std::string InvalidSaverNameText(const std::string& name);

// W + name + ".scr", the installed screensaver.
std::string ScreensaverPath(const std::string& windowsDir, const std::string& name);
// "SCRNSAVE.EXE": the screensaver's path in double quotes.
std::string ScrnsaveValue(const std::string& screensaverPath);
// "UninstallString": the path + " /U"; a path that holds a blank is quoted, so that the command line
// names the whole path.
std::string UninstallString(const std::string& screensaverPath);
// "DisplayName".
std::string DisplayName(const std::string& name);

}  // namespace brvsetup
