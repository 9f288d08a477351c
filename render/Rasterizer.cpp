/*
 * Turns directed polygon edges into data a sweep can read. Contour calls feed AddEdge, which clips
 * to the target in doubles, rounds to 1/256 pixel and splits the edge by row, then by column, into
 * cells of signed height and area. Without anti-aliasing the rounded edges are stored whole
 * instead. Reset comes first, then the edges, with the last contour closed, then Sweep, which
 * flushes the pending cell and has the cells sorted.
 */
#include "render/Rasterizer.h"

#include <cmath>

namespace render {

namespace {

// Sweep, SweepCentres and Coverage write these 8 bits as literals (512, >> 9, 128), so a change
// here must reach them too.
constexpr int kShift = 8;
constexpr int32_t kOne = 1 << kShift;
// Device coordinates beyond this are pulled in before clipping so that no arithmetic overflows.
constexpr double kFar = 1e7;

double Limit(double v) { return v < -kFar ? -kFar : (v > kFar ? kFar : v); }

// Rounds to the nearest 1/256, halves upward. Only clipped values fit: kFar * 256 would overflow
// int32.
int32_t ToFixed(double v) { return static_cast<int32_t>(std::floor(v * kOne + 0.5)); }

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // Division truncates toward zero: -7 / 2 gives -3 with a remainder, so it steps down to -4.
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

// Value at `at` on the line from (a0, v0) to (a1, v1), a0 != a1, rounded down.
int32_t Interpolate(int32_t a0, int32_t v0, int32_t a1, int32_t v1, int32_t at) {
  int64_t num = static_cast<int64_t>(at - a0) * (v1 - v0);
  int64_t den = a1 - a0;
  // FloorDiv needs a positive divisor. The result is the floor of the exact value, so an edge and
  // its reverse agree: (0,0) to (3,10) at 1 gives 3 either way.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  return static_cast<int32_t>(v0 + FloorDiv(num, den));
}

}  // namespace

void Rasterizer::Reset(int width, int height, bool antiAlias) {
  antiAlias_ = antiAlias;
  edges_.clear();
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  cells_.clear();
  haveCell_ = false;
  curCover_ = curArea_ = 0;
  open_ = false;
}

// With anti-aliasing, rows outside the band are dropped as edges arrive, so set it before adding
// them. An inverted range becomes empty.
void Rasterizer::SetRowBand(int firstRow, int endRow) {
  bandFirst_ = std::max(firstRow, 0);
  bandEnd_ = std::max(endRow, bandFirst_);
}

void Rasterizer::MoveTo(double x, double y) {
  Close();
  startX_ = lastX_ = x;
  startY_ = lastY_ = y;
  open_ = true;
}

void Rasterizer::LineTo(double x, double y) {
  // After Close the last point is the contour's start, so a further line begins a new contour
  // there.
  if (!open_) MoveTo(lastX_, lastY_);
  AddEdge(lastX_, lastY_, x, y);
  lastX_ = x;
  lastY_ = y;
}

void Rasterizer::Close() {
  if (open_ && (lastX_ != startX_ || lastY_ != startY_)) AddEdge(lastX_, lastY_, startX_, startY_);
  lastX_ = startX_;
  lastY_ = startY_;
  open_ = false;
}

void Rasterizer::AddEdge(double x0, double y0, double x1, double y1) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  if (width_ == 0 || height_ == 0) return;
  AddClipped(Limit(x0), Limit(y0), Limit(x1), Limit(y1));
}

void Rasterizer::AddClipped(double x0, double y0, double x1, double y1) {
  const double h = height_, w = width_;
  if (y0 == y1) return;  // horizontal edges carry no winding
  if ((y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h)) return;
  // Clip to the rows: the parts above and below change no visible pixel.
  if (y0 < 0 || y0 > h || y1 < 0 || y1 > h) {
    // Ordering the ends by y cuts an edge and its reverse at the same point; the direction is
    // restored afterwards because it carries the winding sign.
    double ya = y0 < y1 ? y0 : y1, yb = y0 < y1 ? y1 : y0;
    double xa = y0 < y1 ? x0 : x1, xb = y0 < y1 ? x1 : x0;
    double nxa = xa, nya = ya, nxb = xb, nyb = yb;
    if (ya < 0) {
      nxa = xa + (xb - xa) * ((0 - ya) / (yb - ya));
      nya = 0;
    }
    if (yb > h) {
      nxb = xa + (xb - xa) * ((h - ya) / (yb - ya));
      nyb = h;
    }
    if (y0 < y1) {
      x0 = nxa, y0 = nya, x1 = nxb, y1 = nyb;
    } else {
      x0 = nxb, y0 = nyb, x1 = nxa, y1 = nya;
    }
  }
  // Columns: what lies right of the target changes nothing; what lies left of it covers every
  // pixel of its rows, which a vertical edge on the left border expresses exactly.
  if (x0 >= w && x1 >= w) return;
  if (x0 <= 0 && x1 <= 0) {
    AddFixed(0, ToFixed(y0), 0, ToFixed(y1));
    return;
  }
  // Split where the edge crosses x = 0. From (-4,0) to (4,8), yc is 4: rows 0 to 4 become a border
  // edge and (0,4) to (4,8) continues.
  if ((x0 < 0) != (x1 < 0)) {
    double yc = y0 + (y1 - y0) * ((0 - x0) / (x1 - x0));
    if (x0 < 0) {
      AddFixed(0, ToFixed(y0), 0, ToFixed(yc));
      x0 = 0, y0 = yc;
    } else {
      // The inside part may still cross the right border, so it goes through the clipping again;
      // ending at x = 0, it cannot split here twice.
      AddClipped(x0, y0, 0, yc);
      AddFixed(0, ToFixed(yc), 0, ToFixed(y1));
      return;
    }
  }
  if ((x0 > w) != (x1 > w)) {
    double yc = y0 + (y1 - y0) * ((w - x0) / (x1 - x0));
    if (x0 > w) {
      x0 = w, y0 = yc;
    } else {
      x1 = w, y1 = yc;
    }
  }
  AddFixed(ToFixed(x0), ToFixed(y0), ToFixed(x1), ToFixed(y1));
}

void Rasterizer::SetCell(int32_t x, int32_t y) {
  // Successive pieces in one pixel accumulate. A pixel revisited later gets a second cell, which
  // Sweep adds to the first.
  if (haveCell_ && x == curX_ && y == curY_) return;
  FlushCell();
  curX_ = x;
  curY_ = y;
  haveCell_ = true;
}

void Rasterizer::FlushCell() {
  // An edge clipped to the right border can land in column width_, which has no pixel.
  if (haveCell_ && (curCover_ != 0 || curArea_ != 0) && curY_ >= 0 && curY_ < height_ && curX_ < width_) {
    cells_.push_back({curX_, curY_, curCover_, curArea_});
  }
  curCover_ = curArea_ = 0;
  haveCell_ = false;
}

void Rasterizer::AddFixed(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (y1 == y2) return;
  if (!antiAlias_) {
    if (y1 < y2) {
      edges_.push_back({x1, y1, x2, y2, 1});
    } else {
      edges_.push_back({x2, y2, x1, y1, -1});
    }
    return;
  }
  // Rows outside the band are skipped; each row's cells depend on that row alone.
  if (y1 < y2) {
    // Taking y2 - 1 keeps an edge ending on a row boundary out of the next row: 128 to 512 covers
    // rows 0 and 1.
    const int32_t from = std::max<int32_t>(y1 >> kShift, bandFirst_);
    const int32_t last = std::min<int32_t>((y2 - 1) >> kShift, bandEnd_ - 1);
    for (int32_t ey = from; ey <= last; ++ey) {
      int32_t top = ey << kShift, bottom = top + kOne;
      int32_t ya = y1 > top ? y1 : top, yb = y2 < bottom ? y2 : bottom;
      // Interpolating along the whole edge makes neighbouring rows meet at the same x and keeps
      // the result independent of the band.
      int32_t xa = ya == y1 ? x1 : Interpolate(y1, x1, y2, x2, ya);
      int32_t xb = yb == y2 ? x2 : Interpolate(y1, x1, y2, x2, yb);
      AddRowPiece(ey, xa, ya - top, xb, yb - top);
    }
  } else {
    const int32_t from = std::min<int32_t>((y1 - 1) >> kShift, bandEnd_ - 1);
    const int32_t last = std::max<int32_t>(y2 >> kShift, bandFirst_);
    for (int32_t ey = from; ey >= last; --ey) {
      int32_t top = ey << kShift, bottom = top + kOne;
      int32_t ya = y1 < bottom ? y1 : bottom, yb = y2 > top ? y2 : top;
      int32_t xa = ya == y1 ? x1 : Interpolate(y1, x1, y2, x2, ya);
      int32_t xb = yb == y2 ? x2 : Interpolate(y1, x1, y2, x2, yb);
      AddRowPiece(ey, xa, ya - top, xb, yb - top);
    }
  }
}

// One piece of an edge inside row ey, fy in 0..256 within the row.
void Rasterizer::AddRowPiece(int32_t ey, int32_t x1, int32_t fy1, int32_t x2, int32_t fy2) {
  if (fy1 == fy2) return;
  auto add = [&](int32_t cx, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    SetCell(cx, ey);
    int32_t base = cx << kShift;
    int32_t dy = yb - ya;
    curCover_ += dy;
    // Twice the area left of the edge. A full-height edge 64 into the pixel gives cover 256 and
    // area 32768; 256 * 512 - 32768 is 98304, or 192 of 256 covered.
    curArea_ += (xa - base + xb - base) * dy;
  };
  if (x1 == x2) {
    int32_t cx = x1 >> kShift;
    add(cx, x1, fy1, x2, fy2);
    return;
  }
  if (x1 < x2) {
    for (int32_t cx = x1 >> kShift; cx <= (x2 - 1) >> kShift; ++cx) {
      int32_t left = cx << kShift, right = left + kOne;
      int32_t xa = x1 > left ? x1 : left, xb = x2 < right ? x2 : right;
      int32_t ya = xa == x1 ? fy1 : Interpolate(x1, fy1, x2, fy2, xa);
      int32_t yb = xb == x2 ? fy2 : Interpolate(x1, fy1, x2, fy2, xb);
      add(cx, xa, ya, xb, yb);
    }
  } else {
    // Going left, an edge starting on a pixel boundary belongs to the pixel before it: 512 starts
    // in column 1.
    for (int32_t cx = (x1 - 1) >> kShift; cx >= x2 >> kShift; --cx) {
      int32_t left = cx << kShift, right = left + kOne;
      int32_t xa = x1 < right ? x1 : right, xb = x2 > left ? x2 : left;
      int32_t ya = xa == x1 ? fy1 : Interpolate(x1, fy1, x2, fy2, xa);
      int32_t yb = xb == x2 ? fy2 : Interpolate(x1, fy1, x2, fy2, xb);
      add(cx, xa, ya, xb, yb);
    }
  }
}

void Rasterizer::SortCells() {
  // Counting sort by row over the rows that hold cells, then by column within each row.
  int32_t minY = height_, maxY = -1;
  for (const Cell& c : cells_) {
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  firstRow_ = minY;
  // Needs at least one cell; Sweep returns early when there are none.
  const int rows = maxY - minY + 1;
  rowStart_.assign(static_cast<size_t>(rows) + 1, 0);
  // Counting one slot ahead lets the running sum yield row starts: counts 2, 0, 3 become 0, 2, 2,
  // 5.
  for (const Cell& c : cells_) ++rowStart_[c.y - minY + 1];
  for (int y = 0; y < rows; ++y) rowStart_[y + 1] += rowStart_[y];
  sorted_.resize(cells_.size());
  // The scatter advances this copy, leaving rowStart_ intact for Sweep.
  next_.assign(rowStart_.begin(), rowStart_.end() - 1);
  for (const Cell& c : cells_) sorted_[next_[c.y - minY]++] = c;
  for (int y = 0; y < rows; ++y) {
    auto b = sorted_.begin() + rowStart_[y], e = sorted_.begin() + rowStart_[y + 1];
    if (e - b > 1) std::sort(b, e, [](const Cell& l, const Cell& r) { return l.x < r.x; });
  }
}

}  // namespace render
