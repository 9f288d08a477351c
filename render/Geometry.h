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

// Mapped-space rectangle outside which a fill needs no detail.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Maps `path` by `m` and flattens its curves to within `tolerance` (in mapped units). A path whose
// point list runs short of its verbs ends where the points end; one with a non-finite point is empty.
// With `cull`, a curve lying wholly outside it becomes its chord: for a fill that changes no pixel
// inside (a row's winding depends only on where the curve starts and ends), and it keeps curves far
// off screen from costing hundreds of segments each.
void Flatten(const Path& path, const Matrix& m, Polylines* out, double tolerance = 0.1,
             const Box* cull = nullptr);

// Adds every contour to the rasterizer as a closed polygon.
void AddFillContours(const Polylines& lines, Rasterizer* raster);

// Adds the outline of a stroke `width` units wide along every contour, each outline point mapped by
// `toDevice`; `deviceScale` is the largest scale of that map (it sets how finely round parts are
// cut). Fill the result with the non-zero rule: every piece is added with the same orientation, so
// the rule yields their union.
void AddStrokeOutline(const Polylines& lines, double width, const Stroke& style, const Matrix& toDevice,
                      double deviceScale, Rasterizer* raster);

// Sine and cosine from plain arithmetic, so circles come out identical whatever the C library.
void SinCos(double angle, double* s, double* c);

}  // namespace render
