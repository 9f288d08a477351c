// Scanline rasterizer: polygon edges in device pixels to anti-aliased coverage spans.
//
// Edges are clipped to the target rectangle and accumulated as exact signed area per pixel cell in
// 24.8 fixed point (integer arithmetic only, so every machine produces the same coverage). A sweep
// then turns each row's cells into runs of coverage 0..255 under the non-zero or even-odd rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/Renderer.h"

namespace render {

class Rasterizer {
 public:
  // Starts a new polygon clipped to [0, width) x [0, height). With antiAlias off, a pixel is either
  // covered or not, by whether its centre lies inside (an edge through a centre counts for the pixel
  // to its right and below it).
  void Reset(int width, int height, bool antiAlias = true);
  // Keeps only rows [firstRow, endRow) of the coverage (clamped to the target); Reset keeps the
  // band. Each row's coverage is the same as without a band, so bands of one polygon drawn apart
  // give the pixels of the whole.
  void SetRowBand(int firstRow, int endRow);

  // Adds one directed edge in device pixels. Non-finite coordinates are ignored.
  void AddEdge(double x0, double y0, double x1, double y1);

  // Contour helpers: MoveTo closes the previous contour; Close closes the current one.
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Close();

  bool Empty() const { return cells_.empty() && edges_.empty() && curCover_ == 0 && curArea_ == 0; }

  // Calls sink(y, x, len, coverage) for each run of non-zero coverage, rows top to bottom and runs
  // left to right; `coverage` holds len values 1..255 and is valid only during the call.
  template <class Sink>
  void Sweep(FillRule rule, Sink&& sink);

 private:
  struct Cell {
    int32_t x, y, cover, area;
  };
  struct Edge {
    int32_t x0, y0, x1, y1;  // y0 < y1
    int32_t winding;
  };
  template <class Sink>
  void SweepCentres(FillRule rule, Sink&& sink);
  void AddClipped(double x0, double y0, double x1, double y1);
  void AddFixed(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void AddRowPiece(int32_t ey, int32_t x1, int32_t fy1, int32_t x2, int32_t fy2);
  void SetCell(int32_t x, int32_t y);
  void FlushCell();
  void SortCells();
  static int Coverage(int64_t winding, FillRule rule);

  int width_ = 0, height_ = 0;
  int bandFirst_ = 0, bandEnd_ = 1 << 30;
  bool antiAlias_ = true;
  std::vector<Edge> edges_;
  std::vector<uint32_t> edgeOrder_;
  std::vector<std::pair<int32_t, int32_t>> crossings_;
  std::vector<Cell> cells_;
  std::vector<Cell> sorted_;
  std::vector<uint32_t> rowStart_, next_;  // per row from firstRow_
  int32_t firstRow_ = 0;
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
void Rasterizer::SweepCentres(FillRule rule, Sink&& sink) {
  if (edges_.empty()) return;
  if (line_.size() < static_cast<size_t>(width_)) line_.resize(width_);
  std::fill(line_.begin(), line_.end(), 255);
  // Edges in order of their first sampled row; the active list holds those crossing the current row.
  edgeOrder_.resize(edges_.size());
  for (uint32_t i = 0; i < edges_.size(); ++i) edgeOrder_[i] = i;
  auto firstRow = [](const Edge& e) { return (e.y0 + 127) >> 8; };  // first y with y*256+128 >= y0
  std::sort(edgeOrder_.begin(), edgeOrder_.end(),
            [&](uint32_t l, uint32_t r) { return firstRow(edges_[l]) < firstRow(edges_[r]); });
  std::vector<uint32_t> active;
  size_t next = 0;
  int y = std::max(firstRow(edges_[edgeOrder_[0]]), bandFirst_);
  const int endRow = std::min(height_, bandEnd_);
  for (; y < endRow; ++y) {
    const int32_t yc = (y << 8) + 128;
    while (next < edgeOrder_.size() && firstRow(edges_[edgeOrder_[next]]) <= y) active.push_back(edgeOrder_[next++]);
    crossings_.clear();
    size_t keep = 0;
    for (uint32_t idx : active) {
      const Edge& e = edges_[idx];
      if (yc >= e.y1) continue;  // finished
      active[keep++] = idx;
      if (yc < e.y0) continue;
      int64_t num = static_cast<int64_t>(yc - e.y0) * (e.x1 - e.x0);
      int64_t den = e.y1 - e.y0;
      int64_t q = num / den;
      if (num % den != 0 && num < 0) --q;
      crossings_.push_back({static_cast<int32_t>(e.x0 + q), e.winding});
    }
    active.resize(keep);
    if (active.empty() && next == edgeOrder_.size()) break;
    if (crossings_.empty()) continue;
    std::sort(crossings_.begin(), crossings_.end());
    int winding = 0;
    for (size_t i = 0; i < crossings_.size(); ++i) {
      winding += crossings_[i].second;
      const bool inside = rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
      if (!inside) continue;
      // Pixels whose centres lie in [this crossing, the next one).
      const int32_t from = crossings_[i].first;
      const int32_t to = i + 1 < crossings_.size() ? crossings_[i + 1].first : (width_ << 8) + 256;
      int x0 = (from - 128 + 255) >> 8, x1 = (to - 128 + 255) >> 8;
      x0 = std::max(x0, 0);
      x1 = std::min(x1, width_);
      if (x1 > x0) sink(y, x0, x1 - x0, line_.data() + x0);
    }
  }
}

template <class Sink>
void Rasterizer::Sweep(FillRule rule, Sink&& sink) {
  if (!antiAlias_) {
    SweepCentres(rule, sink);
    return;
  }
  FlushCell();
  if (cells_.empty()) return;
  SortCells();
  if (line_.size() < static_cast<size_t>(width_)) line_.resize(width_);
  const int rows = static_cast<int>(rowStart_.size()) - 1;
  for (int r = 0; r < rows; ++r) {
    const int y = firstRow_ + r;
    uint32_t begin = rowStart_[r], end = rowStart_[r + 1];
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
          std::memset(line_.data() + x + 1, c, static_cast<size_t>(nextX - x - 1));
          runEnd = nextX;
        }
      }
    }
    flushRun();
  }
}

}  // namespace render
