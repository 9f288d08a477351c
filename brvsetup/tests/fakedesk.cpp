// Stands in for Display Properties (desk.cpl) in the test prefix: proves that the control panel applet
// was loaded by writing "deskcpl.ran" (the command line that loaded it) to the temporary directory,
// then declines to open.
#include <windows.h>

#include <cpl.h>

#include "common/Handles.h"

extern "C" __declspec(dllexport) LONG APIENTRY CPlApplet(HWND, UINT message, LPARAM, LPARAM) {
  if (message != CPL_INIT) return 0;
  char path[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, path);
  if (n == 0 || n + 16 > MAX_PATH) return FALSE;
  lstrcatA(path, "deskcpl.ran");
  const brv::FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (file) {
    const char* line = GetCommandLineA();
    DWORD written = 0;
    WriteFile(file.Get(), line, lstrlenA(line), &written, nullptr);
  }
  return FALSE;
}
