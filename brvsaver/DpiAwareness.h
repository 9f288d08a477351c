// The movie windows draw at the monitor's device pixels: their thread is made per-monitor DPI aware
// before it creates them (the configuration dialog, a scaled form, makes its own thread aware the same
// way, forms/Dpi.h). Per thread, not in the manifest: each mode declares it before its first window.
#pragma once

namespace brvsaver {

// Per-monitor (v2 where Windows has it) DPI awareness for the windows this thread creates from now
// on; on Windows 8.1 and older, whose DPI awareness is per process, the process's. Call before the
// first window of the mode. Returns false where no form of it is available (the windows are then
// scaled by the system as before). Never throws.
bool MakeMovieThreadDpiAware();

}  // namespace brvsaver
