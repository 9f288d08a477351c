// What the tests at several scalings expect of a layout designed at 96 pixels per inch: the scaling
// the environment gives (BRV_TEST_DPI, set by tests/harness/each-dpi.sh; 96 when unset) and design
// pixels and rectangles scaled by DPI/96 as the forms scale them. Header only; nothing here fails.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

namespace brvdriver {

inline int TestDpi() {
  const char* value = std::getenv("BRV_TEST_DPI");
  return value ? std::atoi(value) : 96;
}

inline int Scaled(int pixels) { return MulDiv(pixels, TestDpi(), 96); }

// A design rectangle scaled by its edges, as the forms scale it.
inline RECT ScaledRect(int left, int top, int width, int height) {
  return RECT{Scaled(left), Scaled(top), Scaled(left + width), Scaled(top + height)};
}

inline std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

}  // namespace brvdriver
