// Comparing a rendering with a reference image.
#pragma once

#include <cstdint>
#include <vector>

namespace corpus {

// Straight-alpha RGBA, 4 bytes a pixel, rows top to bottom.
struct Rgba8 {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

struct Score {
  long outliers = 0;        // colour-channel values further than the tolerance from the reference
  double within32 = 0;      // share of pixels whose channels all lie within 32 of the reference
  bool sizeMatches = false;
};

// Compares channel by channel; images of different sizes score as all outliers.
Score Compare(const Rgba8& ours, const Rgba8& reference, int tolerance);

}  // namespace corpus
