// The description of a 32-bit top-down device-independent bitmap, as our pixel buffers are laid out
// (rows top first, 0x00RRGGBB or premultiplied BGRA per pixel, no gaps): what SetDIBitsToDevice and
// StretchDIBits need to show them. Never fails.
#pragma once

#include <windows.h>

namespace brv {

// `rows` rows of `width` pixels each, the first row at the top.
inline BITMAPINFO TopDownDib32(int width, int rows) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -rows;  // negative: top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace brv
