// The installer of the demo package until the real installer exists: it shows how it was started.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string text = std::string("The setup launcher started this installer as:\n") + GetCommandLineA();
  MessageBoxA(nullptr, text.c_str(), "Brivanta Demo Installer", MB_OK | MB_ICONINFORMATION);
  return 0;
}
