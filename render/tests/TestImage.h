// Small helpers for renderer tests: a blank canvas and channel access.
#pragma once

#include <cstdint>

#include "render/Renderer.h"

namespace render::testing {

// Pixels are stored row by row, and `w` is widened to size_t first so the product isn't computed
// in int.
inline Image Canvas(int w, int h, uint32_t fill = 0) {
  Image img;
  img.width = w;
  img.height = h;
  img.pixels.assign(static_cast<size_t>(w) * h, fill);
  return img;
}

// No bounds check: callers keep x and y inside the image, since x equal to the width reads the
// next row's first pixel.
inline uint32_t At(const Image& img, int x, int y) { return img.pixels[static_cast<size_t>(y) * img.width + x]; }
inline int A(uint32_t p) { return p >> 24; }
inline int R(uint32_t p) { return (p >> 16) & 255; }
inline int G(uint32_t p) { return (p >> 8) & 255; }
inline int B(uint32_t p) { return p & 255; }

inline Path Rect(double x0, double y0, double x1, double y1) {
  Path p;
  p.MoveTo(x0, y0);
  p.LineTo(x1, y0);
  p.LineTo(x1, y1);
  p.LineTo(x0, y1);
  p.Close();
  return p;
}

inline Paint SolidPaint(Rgba c) {
  Paint p;
  p.color = c;
  return p;
}

}  // namespace render::testing
