// Which windows the full-screen mode puts on which monitors, and when a mouse move ends the
// screensaver; apart from any window, so it is tested from lists of monitor rectangles.
// Platform-free.
#pragma once

#include <vector>

#include "brvsaver/records.h"  // MonitorMode, the author's option

namespace brvsaver {

// Screen coordinates, half-open: [left, right) x [top, bottom).
struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  bool operator==(const ScreenRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

struct Monitor {
  ScreenRect rect;
  bool primary = false;
};

struct ScreenWindow {
  ScreenRect rect;
  bool primary = false;    // the main window, the one the movie plays in first
  bool movie = false;      // holds a movie control (else plain black)
  bool withSound = false;  // the one movie window that may play sound: the primary's
};

// One window per monitor: the primary's first, then the others from left to right, top to bottom.
// Empty monitors, and monitors that repeat another's rectangle (mirrored displays), get none. With
// no monitor marked primary, the one at the origin is (or else the first). Never throws but
// std::bad_alloc; an empty list gives no windows.
std::vector<ScreenWindow> PlanScreens(const std::vector<Monitor>& monitors, MonitorMode mode);

// The cursor is parked in the bottom-right pixel of the primary monitor (width x height from the
// origin); moves within the 10 x 10 square there are harmless, a move anywhere else ends the
// screensaver, on whatever window it arrives.
constexpr int kHarmlessSquare = 10;
bool MoveEndsSaver(int screenX, int screenY, int primaryWidth, int primaryHeight);

}  // namespace brvsaver
