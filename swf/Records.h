// The basic SWF records (RECT, MATRIX, CXFORM, RGB/RGBA) and their readers.
#pragma once

#include <cstdint>

#include "swf/Reader.h"

namespace swf {

struct Rect {
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // twips
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty; translation in twips.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Colour transform: multipliers in 8.8 fixed point (256 = 1), additions in 0..255 units.
struct CxForm {
  int32_t mulR = 256, mulG = 256, mulB = 256, mulA = 256;
  int32_t addR = 0, addG = 0, addB = 0, addA = 0;
};

Rect ReadRect(Reader& r);
Matrix ReadMatrix(Reader& r);
CxForm ReadCxForm(Reader& r, bool withAlpha);
Rgba ReadRgb(Reader& r);
Rgba ReadRgba(Reader& r);
// ARGB order (SetBackgroundColor of later versions, filters).
Rgba ReadArgb(Reader& r);

}  // namespace swf
