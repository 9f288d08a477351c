// brvpack: the setup launcher. Asks whether to install the packaged screensaver, inflates the installer
// appended to this file into the temporary directory and starts it.
#include <windows.h>

#include "Launcher.h"
#include "UnhandledError.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return brv::RunReportingUnhandled([instance] { return brvpack::RunLauncher(instance); });
}
