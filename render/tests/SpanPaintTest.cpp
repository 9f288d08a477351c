// The span loops that work several pixels at a time give exactly the pixels of the one-pixel forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "render/Paint.h"
#include "render/PixelMath.h"
#include "render/SpanBlend.h"

namespace render {
namespace {

// A clean premultiplied pixel (no channel above alpha), with the extremes often.
uint32_t RandomPixel(std::mt19937& rng) {
  const uint32_t a = rng() % 4 == 0 ? (rng() % 2 ? 255 : 0) : rng() % 256;
  auto channel = [&] { return a == 0 ? 0 : rng() % (a + 1); };
  return Pack(a, channel(), channel(), channel());
}

uint8_t RandomCoverage(std::mt19937& rng) {
  const uint32_t k = rng() % 3;
  return static_cast<uint8_t>(k == 0 ? 255 : (k == 1 ? rng() % 256 : 0));
}

TEST(SpanPaintTest, SpansMatchOverOfEachPixel) {
  std::mt19937 rng(7);
  for (int round = 0; round < 4000; ++round) {
    const int len = 1 + int(rng() % 40);
    std::vector<uint32_t> src(len), dst(len);
    std::vector<uint8_t> cov(len);
    const bool fullRun = round % 5 == 0;  // whole runs of full coverage take a path of their own
    for (int i = 0; i < len; ++i) {
      src[i] = RandomPixel(rng), dst[i] = rng() % 3 == 0 ? RandomPixel(rng) : uint32_t(rng());
      cov[i] = fullRun ? 255 : RandomCoverage(rng);
    }
    const uint32_t solid = round % 7 == 0 ? (0xFF000000u | (rng() & 0xFFFFFFu)) : RandomPixel(rng);
    std::vector<uint32_t> spanOut = dst, solidOut = dst;
    PaintSpan(src.data(), cov.data(), len, spanOut.data());
    PaintSpanSolid(solid, cov.data(), len, solidOut.data());
    for (int i = 0; i < len; ++i) {
      ASSERT_EQ(spanOut[i], Over(MulPixel(src[i], cov[i]), dst[i]))
          << std::hex << "src " << src[i] << " cov " << int(cov[i]) << " dst " << dst[i];
      ASSERT_EQ(solidOut[i], Over(MulPixel(solid, cov[i]), dst[i]))
          << std::hex << "solid " << solid << " cov " << int(cov[i]) << " dst " << dst[i];
    }
  }
}

// A run drawn at once and the same pixels drawn one at a time (the one-pixel path) agree.
TEST(SpanPaintTest, GradientRunsMatchSinglePixels) {
  struct Case {
    Gradient::Kind kind;
    Spread spread;
    float focal;
  } cases[] = {
      {Gradient::Kind::Linear, Spread::Pad, 0},      {Gradient::Kind::Radial, Spread::Pad, 0},
      {Gradient::Kind::Focal, Spread::Pad, 0.7f},    {Gradient::Kind::Focal, Spread::Pad, -0.99f},
      {Gradient::Kind::Linear, Spread::Reflect, 0},  {Gradient::Kind::Radial, Spread::Repeat, 0},
  };
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    for (int round = 0; round < 40; ++round) {
      Paint paint;
      paint.kind = Paint::Kind::Gradient;
      paint.gradient.kind = c.kind;
      paint.gradient.spread = c.spread;
      paint.gradient.focal = c.focal;
      paint.gradient.stops = {{0, {255, 0, 0, 255}}, {90, {0, 255, 0, 128}}, {255, {0, 0, 255, 0}}};
      // Gradient squares from a few pixels to thousands across, turned and skewed, some off screen.
      const double scale = std::pow(10.0, -3.5 + 2.5 * (rng() % 1000) / 1000.0);
      const double turn = (rng() % 628) / 100.0;
      paint.gradient.matrix = {scale * std::cos(turn), scale * std::sin(turn) * (round % 3 ? 1 : 0.3),
                               -scale * std::sin(turn), scale * std::cos(turn),
                               double(int(rng() % 400) - 100), double(int(rng() % 300) - 50)};
      if (round == 0) paint.gradient.matrix.tx = 100.5, paint.gradient.matrix.ty = 20.5;  // centre on a pixel centre
      ColorTransform colors;
      if (round % 4 == 1) colors.mulR = 0.5f, colors.addB = 40;
      PaintSource source;
      ASSERT_TRUE(source.Prepare(paint, Matrix::Scale(1.25, 1.25), colors));
      const int y = int(rng() % 200), x = int(rng() % 300) - 20, len = 1 + int(rng() % 300);
      std::vector<uint32_t> run(len), single(len);
      source.Generate(y, x, len, run.data());
      for (int i = 0; i < len; ++i) source.Generate(y, x + i, 1, &single[i]);
      ASSERT_EQ(run, single) << "kind " << int(c.kind) << " spread " << int(c.spread) << " round " << round;
    }
  }
}

TEST(SpanPaintTest, BitmapRunsMatchSinglePixels) {
  // A small bitmap with channels above alpha here and there, which sampling must clean.
  auto bitmap = std::make_shared<Image>();
  bitmap->width = 7, bitmap->height = 5;
  std::mt19937 rng(23);
  for (int i = 0; i < 35; ++i) bitmap->pixels.push_back(i % 6 == 0 ? rng() : RandomPixel(rng));
  struct Case {
    bool repeat, smooth;
  } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (const Case& c : cases) {
    for (int round = 0; round < 60; ++round) {
      Paint paint;
      paint.kind = Paint::Kind::Bitmap;
      paint.bitmap = bitmap;
      paint.repeat = c.repeat;
      paint.smooth = c.smooth;
      // Texels from a tenth of a pixel to dozens across, turned, some beyond the bitmap; one far
      // out of range, where the samples leave the 32-bit range.
      const double scale = std::pow(10.0, -1 + 2.6 * (rng() % 1000) / 1000.0);
      const double turn = round % 3 == 0 ? 0 : (rng() % 628) / 100.0;
      paint.bitmapMatrix = {scale * std::cos(turn), scale * std::sin(turn), -scale * std::sin(turn),
                            scale * std::cos(turn), double(int(rng() % 200) - 50), double(int(rng() % 100) - 20)};
      if (round == 1) paint.bitmapMatrix = {1e-8, 0, 0, 1e-8, 3, 3};
      ColorTransform colors;
      if (round % 4 == 1) colors.mulR = 0.5f, colors.addB = 40;
      PaintSource source;
      ASSERT_TRUE(source.Prepare(paint, Matrix::Scale(1.25, 1.25), colors));
      const int y = int(rng() % 200), x = int(rng() % 300) - 20, len = 1 + int(rng() % 300);
      std::vector<uint32_t> run(len), single(len);
      source.Generate(y, x, len, run.data());
      for (int i = 0; i < len; ++i) source.Generate(y, x + i, 1, &single[i]);
      ASSERT_EQ(run, single) << "repeat " << c.repeat << " smooth " << c.smooth << " round " << round;
    }
  }
}

}  // namespace
}  // namespace render
