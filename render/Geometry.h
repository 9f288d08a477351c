// Paths to device-space polylines, and strokes to fillable outlines.
#pragma once

#include <vector>

#include "render/Rasterizer.h"
#include "render/Renderer.h"

namespace render {

// Polylines in device pixels: contour k holds points [start, start + count).
struct Polylines {
  struct Contour {
    size_t start = 0, count = 0;
    bool closed = false;  // Close ended it (strokes join the ends)
  };
  std::vector<Point> points;
  std::vector<Contour> contours;
  void Clear() {
    points.clear();
    contours.clear();
  }
};

// Maps `path` by `toDevice` and flattens its curves to within a tenth of a pixel. A path whose point
// list runs short of its verbs ends where the points end.
void Flatten(const Path& path, const Matrix& toDevice, Polylines* out);

// Adds every contour to the rasterizer as a closed polygon.
void AddFillContours(const Polylines& lines, Rasterizer* raster);

// Adds the outline of a stroke `width` device pixels wide along every contour; fill the result with
// the non-zero rule (each piece is added with the same orientation, so the rule yields their union).
void AddStrokeOutline(const Polylines& lines, double width, const Stroke& style, Rasterizer* raster);

// Sine and cosine from plain arithmetic, so circles come out identical whatever the C library.
void SinCos(double angle, double* s, double* c);

}  // namespace render
