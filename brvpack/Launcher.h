// The launcher's run: ask, extract the installer into the temporary directory, start it. Windows only.
#pragma once

#include <windows.h>

#include <string>

namespace brvpack {

constexpr const char* kInstallerFileName = "~setup.exe";

// The full path of the running program.
std::string OwnFilePath();

// Reads the payload of the package at packagePath, inflates it with the bar painted into window (may be
// null) and writes it to target, creating or replacing the file. On any failure it throws; no target file
// is left behind by a failed write.
void ExtractInstaller(const std::string& packagePath, const std::string& target, HWND window);

// The whole run; returns the exit code. Errors propagate to the caller (the unhandled-error report).
int RunLauncher(HINSTANCE instance);

}  // namespace brvpack
