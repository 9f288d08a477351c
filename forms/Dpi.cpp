#include "forms/Dpi.h"

#include "forms/Graphics.h"

namespace forms {
namespace {

// The contexts by their documented values: the SDK of older toolchains lacks the names.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-3));
constexpr int kProcessPerMonitorDpiAware = 2;

template <class F>
F Function(const char* module, const char* name) {
  HMODULE m = GetModuleHandleA(module);
  if (m == nullptr) m = LoadLibraryA(module);  // shcore stays loaded for the process: not freed
  return m == nullptr ? nullptr : reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

}  // namespace

bool MakeThreadPerMonitorDpiAware() {
  // Windows 10 1607 and later: per thread.
  using SetThreadContext = HANDLE(WINAPI*)(HANDLE);
  if (auto set = Function<SetThreadContext>("user32.dll", "SetThreadDpiAwarenessContext")) {
    if (set(kPerMonitorAwareV2) != nullptr || set(kPerMonitorAware) != nullptr) return true;
  }
  // Windows 8.1: per process.
  using SetProcessAwareness = HRESULT(WINAPI*)(int);
  if (auto set = Function<SetProcessAwareness>("shcore.dll", "SetProcessDpiAwareness")) {
    if (SUCCEEDED(set(kProcessPerMonitorDpiAware))) return true;
  }
  // Vista and 7: system DPI awareness, the most there is.
  using SetProcessAware = BOOL(WINAPI*)();
  if (auto set = Function<SetProcessAware>("user32.dll", "SetProcessDPIAware")) return set() != FALSE;
  return false;
}

int WindowPixelsPerInch(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = Function<GetDpiForWindowFn>("user32.dll", "GetDpiForWindow");
  if (getDpi != nullptr && window != nullptr) {
    const UINT dpi = getDpi(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenPixelsPerInch();
}

RECT OuterRectForClient(const RECT& client, DWORD style, DWORD exStyle, int pixelsPerInch) {
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = Function<AdjustForDpi>("user32.dll", "AdjustWindowRectExForDpi");
  RECT r = client;
  style &= ~WS_VISIBLE;
  if (adjustForDpi == nullptr || !adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(pixelsPerInch))) {
    r = client;
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  }
  return r;
}

}  // namespace forms
