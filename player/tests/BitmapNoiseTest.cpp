// Generated pixels: the pixel dissolve's walk over a rectangle and Perlin noise's channels and seeds.
#include "player/BitmapNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using player::BitmapBudget;
using player::BitmapPixels;

// Each bitmap gets a budget of its own, so what one test holds never counts against another. The
// last argument is the cap on that budget.
std::shared_ptr<BitmapPixels> Make(int w, int h, bool transparent, uint32_t argb) {
  return BitmapPixels::Make(w, h, transparent, argb, std::make_shared<BitmapBudget>(), 1 << 20);
}

// The match is on the whole colour as read back, alpha included, so searched colours are opaque
// ones that premultiplying leaves unchanged.
std::set<std::pair<int, int>> PixelsOf(const BitmapPixels& b, uint32_t argb) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.Get(x, y) == argb) out.insert({x, y});
  return out;
}

TEST(PixelDissolve, EachCallTakesNewPixelsUntilTheRectangleIsFull) {
  // In 5 x 3 the two calls ask for 6 + 9 = 15, exactly the area. In 7 x 1 they ask for 1 + 100,
  // which must stop at 7, and in 1 x 1 the second call finds nothing left to take.
  struct Case {
    int width, height;
    long long first, second;
  } cases[] = {{5, 3, 6, 9}, {4, 4, 8, 8}, {7, 1, 1, 100}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    // One spare pixel on every side of the rectangle makes a stray write show up as a white pixel
    // instead of being dropped at the bitmap's edge.
    auto b = Make(c.width + 2, c.height + 2, false, 0xFF000000);
    const player::PixelRect r{0, 0, c.width, c.height};
    const long long area = (long long)c.width * c.height;
    // With the bitmap as its own source the chosen pixels take the fill colour, white. The
    // returned seed is where the walk stopped; passing it on lets the second call continue, and
    // any pixel taken twice would make the final count fall short of the sum.
    const int32_t next = player::PixelDissolve(*b, *b, r, 1, 1, 12345, c.first, 0xFFFFFFFF);
    EXPECT_EQ((long long)PixelsOf(*b, 0xFFFFFFFF).size(), std::min(c.first, area)) << c.width << "x" << c.height;
    player::PixelDissolve(*b, *b, r, 1, 1, next, c.second, 0xFFFFFFFF);
    const auto dissolved = PixelsOf(*b, 0xFFFFFFFF);
    EXPECT_EQ((long long)dissolved.size(), std::min(c.first + c.second, area));
    for (const auto& [x, y] : dissolved) {  // only inside the rectangle placed at (1, 1)
      EXPECT_GE(x, 1);
      EXPECT_GE(y, 1);
      EXPECT_LE(x, c.width);
      EXPECT_LE(y, c.height);
    }
  }
  // Nothing asked for, or no rectangle: the seed comes back unchanged.
  auto b = Make(2, 2, false, 0xFF000000);
  EXPECT_EQ(player::PixelDissolve(*b, *b, {0, 0, 2, 2}, 0, 0, 77, 0, 0xFFFFFFFF), 77);
  EXPECT_EQ(player::PixelDissolve(*b, *b, {0, 0, 0, 0}, 0, 0, 77, 5, 0xFFFFFFFF), 77);
  EXPECT_TRUE(PixelsOf(*b, 0xFFFFFFFF).empty());
}

TEST(PixelDissolve, TakesTheSourcePixels) {
  auto dst = Make(2, 2, false, 0xFF000000);
  auto src = Make(2, 2, false, 0xFF00FF00);
  // Four pixels are the whole 2 x 2 area, so all must turn green. The white fill colour is passed
  // too but must not appear, because the source is another bitmap.
  player::PixelDissolve(*dst, *src, {0, 0, 2, 2}, 0, 0, 1, 4, 0xFFFFFFFF);
  EXPECT_EQ(PixelsOf(*dst, 0xFF00FF00).size(), 4u);
}

TEST(PerlinNoise, ChannelsAndSeeds) {
  auto noise = [](int32_t seed, int channels, bool gray, bool fractal, bool transparent) {
    auto b = Make(16, 16, transparent, 0);
    player::PerlinSettings s;
    s.baseX = s.baseY = 5;
    s.octaves = 3;
    s.seed = seed;
    s.channels = channels;
    s.gray = gray;
    s.fractal = fractal;
    player::PerlinNoise(*b, s);
    return b;
  };
  // Gathers the bits in which some pixel differs from opaque black. A zero byte in the result
  // means that the channel stayed 0 everywhere or, for alpha, stayed 0xFF.
  auto mask = [](const BitmapPixels& b) {
    uint32_t any = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) any |= b.Get(x, y) ^ 0xFF000000u;
    return any;
  };
  // Only the channels asked for vary; alpha stays opaque unless asked for on a transparent bitmap.
  EXPECT_EQ(mask(*noise(1, 1, false, true, false)) & 0xFFFFFF, mask(*noise(1, 1, false, true, false)) & 0xFF0000);
  // Alpha is asked for as well (8), but the bitmap is opaque, so only green bits may differ. The
  // next line asks for it on a transparent bitmap, where it must vary.
  EXPECT_EQ(mask(*noise(1, 2 | 8, false, true, false)) & ~0x00FF00u, 0u);
  EXPECT_NE(mask(*noise(1, 8, false, true, true)) & 0xFF000000u, 0u);
  // Gray: red, green and blue alike.
  auto gray = noise(3, 7, true, false, false);
  for (int x = 0; x < 16; ++x) {
    const uint32_t p = gray->Get(x, 7);
    EXPECT_EQ(p >> 16 & 0xFF, p & 0xFF);
    EXPECT_EQ(p >> 8 & 0xFF, p & 0xFF);
  }
  // The same seed gives the same pixels, another seed others.
  auto a = noise(9, 7, false, true, false), b = noise(9, 7, false, true, false), c = noise(10, 7, false, true, false);
  // The stored premultiplied pixels are compared directly, so a difference that reading back would
  // round away still counts.
  EXPECT_EQ(a->premultiplied, b->premultiplied);
  EXPECT_NE(a->premultiplied, c->premultiplied);
}

TEST(PerlinNoise, ExtremeSettingsStayBounded) {
  // Bases that are tiny, negative, zero, huge or not a number meet offsets far beyond any integer,
  // with octave counts from 0 to 16.
  struct Case {
    double baseX, baseY, offset;
    int octaves;
    bool stitch;
  } cases[] = {{1e-300, std::nan(""), 1e300, 16, true},
               {-5, 1e308, -1e300, 3, true},
               {0, 0, std::nan(""), 0, false},
               {1e-3, 1e-3, 0, 16, true}};
  for (const Case& c : cases) {
    auto b = Make(4, 4, true, 0);
    player::PerlinSettings s;
    s.baseX = c.baseX;
    s.baseY = c.baseY;
    s.octaves = c.octaves;
    s.stitch = c.stitch;
    s.channels = 15;
    s.offsets = {c.offset, c.offset};
    player::PerlinNoise(*b, s);
    auto again = Make(4, 4, true, 0);
    player::PerlinNoise(*again, s);
    // Two runs with equal settings must agree to the bit, so even settings that are not finite
    // have to give pixels that depend on nothing else.
    EXPECT_EQ(b->premultiplied, again->premultiplied) << c.baseX;
  }
}

}  // namespace
