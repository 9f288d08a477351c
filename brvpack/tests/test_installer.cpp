// The installer inside the test packages: proves that it ran, and how it was started, by writing its
// command line to brvpack-installer-ran.txt in the temporary directory.
#include <windows.h>

#include <cstring>

#include "common/Handles.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH + 32] = {};
  GetTempPathA(MAX_PATH, path);
  std::strcat(path, "brvpack-installer-ran.txt");
  const char* line = GetCommandLineA();
  const brv::FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 1;
  DWORD written = 0;
  WriteFile(file.Get(), line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
  return 0;
}
