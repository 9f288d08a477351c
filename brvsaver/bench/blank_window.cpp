// Baseline for the start-up benchmark: the least a full-screen program does before its first picture,
// a borderless window over the whole screen painted in one colour. Ends on a key or a close request.
#include <windows.h>

#include "common/Handles.h"

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      const brv::PaintDC paint(hwnd);
      const brv::GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(0x10, 0x20, 0x60)));
      if (paint.Get() && brush) FillRect(paint.Get(), &paint.Rect(), brush.Get());
      return 0;
    }
    case WM_KEYDOWN:
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.lpszClassName = "BrvBenchBlank";
  RegisterClassA(&wc);
  CreateWindowExA(0, wc.lpszClassName, "blank", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                  GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
