#include "ProgressWindow.h"

namespace brvpack {
namespace {

LRESULT CALLBACK ProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND CreateProgressWindow(HINSTANCE instance) {
  WNDCLASSA cls{};
  cls.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = ProgressWindowProc;
  cls.hInstance = instance;
  cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  cls.lpszClassName = kProgressClassName;
  if (!RegisterClassA(&cls)) return nullptr;
  HWND window = CreateWindowExA(0, kProgressClassName, kProgressClassName, WS_VISIBLE, 32, 32, 324, 100, nullptr,
                                nullptr, instance, nullptr);
  if (window) SetWindowTextA(window, kProgressTitle);
  return window;
}

BarPainter::BarPainter(HWND window) : window_(window) {
  if (!window_) return;
  dc_ = GetDC(window_);
  brush_ = CreateSolidBrush(kBarColour);
  if (dc_ && brush_) oldBrush_ = SelectObject(dc_, brush_);
}

BarPainter::~BarPainter() {
  if (dc_ && oldBrush_) SelectObject(dc_, oldBrush_);
  if (brush_) DeleteObject(brush_);
  if (dc_) ReleaseDC(window_, dc_);
}

void BarPainter::Paint(int percent) {
  if (dc_) Rectangle(dc_, kBarLeft, kBarTop, BarRightEdge(percent), kBarBottom);
}

}  // namespace brvpack
