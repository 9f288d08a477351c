// Stands in for a Flash Player installer: proves that it was started by writing "flashplayer.ran"
// (its command line) beside itself.
#include <windows.h>

#include <string>

#include "common/Handles.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string marker(path, length);
  marker = marker.substr(0, marker.find_last_of('\\') + 1) + "flashplayer.ran";
  const brv::FileHandle file(CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return 1;
  const char* line = GetCommandLineA();
  DWORD written = 0;
  WriteFile(file.Get(), line, lstrlenA(line), &written, nullptr);
  return 0;
}
