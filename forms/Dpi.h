// Pixels per inch of windows and monitors, and the DPI awareness that lets our windows lay themselves
// out at the monitor's device pixels instead of being stretched by the system. The functions of newer
// Windows versions are looked up at run time, so the programs still start on older ones (and import
// nothing new). None of these calls throws.
#pragma once

#include <windows.h>

namespace forms {

// The pixels per inch that every form of the programs is designed at.
constexpr int kDesignPixelsPerInch = 96;

// Per-monitor DPI awareness (v2 where Windows has it) for the windows this thread creates from now on;
// on Windows 8.1, whose awareness is per process, the process's; on Vista and 7 system awareness.
// Call before the thread's first window. Returns false where none is available (the system then
// scales the windows as a whole).
bool MakeThreadPerMonitorDpiAware();

// The pixels per inch a window is shown at: its monitor's for a per-monitor aware window (Windows 10
// 1607 and later), else the screen's. Never 0 (96 when nothing can be asked).
int WindowPixelsPerInch(HWND window);

// The outer rectangle of a window with these styles whose client area is `client`, with the frame
// metrics of `pixelsPerInch` where Windows can give them, else the system's.
RECT OuterRectForClient(const RECT& client, DWORD style, DWORD exStyle, int pixelsPerInch);

}  // namespace forms
