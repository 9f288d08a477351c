#include "brvsaver/DpiAwareness.h"

#include <windows.h>

namespace brvsaver {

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

bool MakeMovieThreadDpiAware() {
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

}  // namespace brvsaver
