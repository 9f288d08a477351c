// Scanline rasterizer: polygon edges in device pixels to anti-aliased coverage spans.
//
// Edges are clipped to the target rectangle and accumulated as exact signed area per pixel cell in
// 24.8 fixed point (integer arithmetic only, so every machine produces the same coverage). A sweep
// then turns each row's cells into runs of coverage 0..255 under the non-zero or even-odd rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/Renderer.h"

namespace render {

class Rasterizer {
 public:
  // Starts a new polygon clipped to [0, width) x [0, height).
  void Reset(int width, int height);

  // Adds one directed edge in device pixels. Non-finite coordinates are ignored.
  void AddEdge(double x0, double y0, double x1, double y1);

  // Contour helpers: MoveTo closes the previous contour; Close closes the current one.
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Close();

  bool Empty() const { return cells_.empty() && curCover_ == 0 && curArea_ == 0; }

  // Calls sink(y, x, len, coverage) for each run of non-zero coverage, rows top to bottom and runs
  // left to right; `coverage` holds len values 1..255 and is valid only during the call.
  template <class Sink>
  void Sweep(FillRule rule, Sink&& sink);

 private:
  struct Cell {
    int32_t x, y, cover, area;
  };
  void AddClipped(double x0, double y0, double x1, double y1);
  void AddFixed(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void AddRowPiece(int32_t ey, int32_t x1, int32_t fy1, int32_t x2, int32_t fy2);
  void SetCell(int32_t x, int32_t y);
  void FlushCell();
  void SortCells();
  static int Coverage(int64_t winding, FillRule rule);

  int width_ = 0, height_ = 0;
  std::vector<Cell> cells_;
  std::vector<Cell> sorted_;
  std::vector<uint32_t> rowStart_;
  std::vector<uint8_t> line_;
  int32_t curX_ = 0, curY_ = 0, curCover_ = 0, curArea_ = 0;
  bool haveCell_ = false;
  double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
  bool open_ = false;
};

inline int Rasterizer::Coverage(int64_t winding, FillRule rule) {
  // winding is in units of 1/131072 of a pixel; 256 is full coverage after the shift.
  int64_t a = (winding < 0 ? -winding : winding) >> 9;
  if (rule == FillRule::EvenOdd) {
    a &= 511;
    if (a > 256) a = 512 - a;
  } else if (a > 256) {
    a = 256;
  }
  return static_cast<int>(a - (a >> 8));  // 0..256 to 0..255
}

template <class Sink>
void Rasterizer::Sweep(FillRule rule, Sink&& sink) {
  FlushCell();
  if (cells_.empty()) return;
  SortCells();
  if (line_.size() < static_cast<size_t>(width_)) line_.resize(width_);
  for (int y = 0; y < height_; ++y) {
    uint32_t begin = rowStart_[y], end = rowStart_[y + 1];
    if (begin == end) continue;
    int64_t cover = 0;
    int runStart = -1, runEnd = -1;  // pending run [runStart, runEnd) in line_
    auto flushRun = [&]() {
      if (runStart >= 0 && runEnd > runStart) sink(y, runStart, runEnd - runStart, line_.data() + runStart);
      runStart = runEnd = -1;
    };
    auto put = [&](int x, int c) {
      if (c == 0) {
        flushRun();
        return;
      }
      if (runStart < 0 || x != runEnd) {
        flushRun();
        runStart = x;
      }
      line_[x] = static_cast<uint8_t>(c);
      runEnd = x + 1;
    };
    uint32_t i = begin;
    while (i < end) {
      int32_t x = sorted_[i].x;
      int64_t cellCover = 0, cellArea = 0;
      while (i < end && sorted_[i].x == x) {
        cellCover += sorted_[i].cover;
        cellArea += sorted_[i].area;
        ++i;
      }
      if (x >= width_) break;
      put(x, Coverage(cover * 512 + cellCover * 512 - cellArea, rule));
      cover += cellCover;
      int nextX = i < end ? std::min<int32_t>(sorted_[i].x, width_) : width_;
      if (nextX > x + 1) {
        int c = Coverage(cover * 512, rule);
        if (c == 0) {
          flushRun();
        } else {
          if (runStart < 0 || x + 1 != runEnd) {
            flushRun();
            runStart = x + 1;
          }
          for (int k = x + 1; k < nextX; ++k) line_[k] = static_cast<uint8_t>(c);
          runEnd = nextX;
        }
      }
    }
    flushRun();
  }
}

}  // namespace render
