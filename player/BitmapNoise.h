// Generated pixels of script-made bitmaps: Perlin noise and the pixel dissolve. Pure logic; nothing
// here throws but std::bad_alloc, and the work is bounded by the bitmap's pixels (times the
// octaves, at most kPerlinOctavesSeen, and the four channels).
#pragma once

#include <cstdint>
#include <vector>

#include "player/BitmapPixels.h"

namespace player {

constexpr int kMaxPerlinOctaves = 16;
// Octaves past this weigh less than half a step of 255 together: they are not computed.
constexpr int kPerlinOctavesSeen = 10;

struct PerlinSettings {
  double baseX = 1, baseY = 1;  // the size of the first octave's features, pixels
  int octaves = 1;              // each next one half the size and half the weight
  int32_t seed = 0;
  bool stitch = false;      // the noise tiles: the edges meet
  bool fractal = false;     // fractal noise (signed, around the middle); else turbulence (absolute)
  int channels = 7;         // 1 red, 2 green, 4 blue, 8 alpha
  bool gray = false;        // one value for the colour channels
  std::vector<double> offsets;  // x, y pairs per octave (what is missing counts as 0)
};

// Fills the whole bitmap with gradient noise, each channel its own noise. Channels not asked for
// are 0; alpha 255 unless asked for on a transparent bitmap.
void PerlinNoise(BitmapPixels& b, const PerlinSettings& s);

// pixelDissolve: `count` pixels of the rectangle (as ClipCopy kept it), in an order that the seed
// picks, take the source's pixel (or `fill` when the source is the destination). Returns the seed
// that carries on where this call stopped.
int32_t PixelDissolve(BitmapPixels& dst, const BitmapPixels& src, PixelRect r, int dx, int dy, int32_t seed,
                      long long count, uint32_t fill);

}  // namespace player
