// The launcher's run: ask, extract the installer into the temporary directory, start it. Windows only.
#pragma once

#include <windows.h>

namespace brvpack {

constexpr const char* kInstallerFileName = "~setup.exe";

// Reads the payload of the package at packagePath, inflates it with the bar painted into window (may be
// null) and writes it to target, creating or replacing the file. Every failure ends the process through the
// unhandled-error report; a target file that was not written whole is removed first.
void ExtractInstaller(const char* packagePath, const char* target, HWND window);

// The whole run; returns the exit code.
int RunLauncher(HINSTANCE instance);

}  // namespace brvpack
