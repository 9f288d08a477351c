#include "brvsaver/SecondaryScreen.h"

#include <stdexcept>

namespace brvsaver {

namespace {

const char kClassName[] = "BrvsaverScreen";
constexpr int kFrame = 5;  // the same black frame around the movie as on the primary

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<Monitor>*>(data)->push_back(
        {{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  return TRUE;
}

}  // namespace

std::vector<Monitor> CurrentMonitors() {
  std::vector<Monitor> out;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&out));
  return out;
}

SecondaryScreen::SecondaryScreen(const ScreenWindow& plan, const std::string& moviePath,
                                 std::function<void(ScreenInput)> onInput)
    : onInput_(std::move(onInput)) {
  static ATOM atom = 0;
  if (atom == 0) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));  // a stock brush: not ours to free
    wc.lpszClassName = kClassName;
    atom = RegisterClassA(&wc);
    if (atom == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      throw std::runtime_error("cannot register the screen window class");
  }
  const ScreenRect& r = plan.rect;
  // A tool window has no taskbar button; no-activate keeps the main window active, whose
  // deactivation would end the screensaver.
  hwnd_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, "frmScreen", WS_POPUP,
                          r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                          GetModuleHandleA(nullptr), this);
  if (hwnd_ == nullptr) throw std::runtime_error("cannot create the screen window");
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  if (plan.movie) {
    flash_ = std::make_unique<TShockwaveFlash>(hwnd_);
    flash_->SetBGColor("-1");
    flash_->SetBounds(kFrame, kFrame, r.right - r.left - 2 * kFrame, r.bottom - r.top - 2 * kFrame);
    flash_->SetMovie(moviePath);
    flash_->Play();
  }
}

SecondaryScreen::~SecondaryScreen() {
  flash_.reset();
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

LRESULT CALLBACK SecondaryScreen::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<SecondaryScreen*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<SecondaryScreen*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  return self->HandleMessage(msg, wParam, lParam);
}

LRESULT SecondaryScreen::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      if (onInput_) onInput_(ScreenInput::Click);
      return 0;
    case WM_MOUSEMOVE:
      if (onInput_) onInput_(ScreenInput::Move);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;  // no second screensaver over this one
      break;
  }
  return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

}  // namespace brvsaver
