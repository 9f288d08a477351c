#include "render/Blend.h"

#include <gtest/gtest.h>

#include <vector>

namespace render {
namespace {

TEST(BlendTest, ModesOnOpaqueAndTransparentPixels) {
  const uint32_t grey = 0xFF808080u, red = 0xFFFF0000u, half = 0x80800000u;  // half: red at alpha 128
  struct Case {
    BlendMode mode;
    uint32_t src, dst, expected;
  } cases[] = {
      {BlendMode::Normal, half, grey, 0xFFC04040u},
      {BlendMode::Layer, 0, grey, grey},
      {BlendMode::Multiply, red, grey, 0xFF800000u},
      {BlendMode::Multiply, red, 0, red},  // nothing below: the source as it is
      {BlendMode::Screen, red, grey, 0xFFFF8080u},
      {BlendMode::Lighten, 0xFF40C040u, grey, 0xFF80C080u},
      {BlendMode::Darken, 0xFF40C040u, grey, 0xFF408040u},
      {BlendMode::Difference, red, grey, 0xFF7F8080u},
      {BlendMode::Add, 0xFFA0A0A0u, grey, 0xFFFFFFFFu},
      {BlendMode::Subtract, 0xFF303030u, grey, 0xFF505050u},
      {BlendMode::Subtract, red, grey, 0xFF008080u},
      {BlendMode::Invert, red, 0xFF00FF40u, 0xFFFF00BFu},
      {BlendMode::Invert, 0, 0xFF00FF40u, 0xFF00FF40u},
      {BlendMode::Alpha, 0x80000000u, grey, 0x80404040u},
      {BlendMode::Alpha, 0, grey, 0},
      {BlendMode::Erase, 0xFF000000u, grey, 0},
      {BlendMode::Erase, 0, grey, grey},
      {BlendMode::Overlay, grey, 0xFF40C040u, 0xFF40C040u},
      {BlendMode::HardLight, 0xFF40C040u, grey, 0xFF40C040u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendPixel(c.mode, c.src, c.dst), c.expected)
        << "mode " << static_cast<int>(c.mode) << std::hex << " src " << c.src << " dst " << c.dst;
  }
}

// The row form is what layers use; it must agree with the pixel form in every mode, and leave
// pixels the layer never drew alone when asked to.
TEST(BlendTest, RowMatchesPixelByPixel) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  auto premultiplied = [&] {
    const uint32_t a = next() >> 24;
    auto ch = [&] { return a == 0 ? 0 : (next() >> 16) % (a + 1); };
    return (a << 24) | (ch() << 16) | (ch() << 8) | ch();
  };
  std::vector<uint32_t> src(64), dst(64);
  for (size_t i = 0; i < src.size(); ++i) {
    src[i] = i % 5 == 0 ? 0 : premultiplied();
    dst[i] = premultiplied();
  }
  for (int m = 0; m <= static_cast<int>(BlendMode::HardLight); ++m) {
    const BlendMode mode = static_cast<BlendMode>(m);
    for (bool skipEmpty : {false, true}) {
      std::vector<uint32_t> row = dst;
      BlendRow(mode, src.data(), row.data(), static_cast<int>(row.size()), skipEmpty);
      for (size_t i = 0; i < row.size(); ++i) {
        const uint32_t expected = skipEmpty && src[i] == 0 ? dst[i] : BlendPixel(mode, src[i], dst[i]);
        ASSERT_EQ(row[i], expected) << "mode " << m << " pixel " << i << " skipEmpty " << skipEmpty;
      }
    }
  }
}

// The row form works several pixels at a time; it must give the same bits as the pixel form for
// every pair of alphas, odd row lengths and pixels whose channels exceed their alpha (which no
// painting makes, but a row must not depend on that).
TEST(BlendTest, RowMatchesPixelByPixelOverEveryAlphaPair) {
  uint32_t seed = 777;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  std::vector<uint32_t> src, dst;
  for (uint32_t sa = 0; sa < 256; ++sa) {
    for (uint32_t da = 0; da < 256; ++da) {
      auto pixel = [&](uint32_t a, bool clean) {
        auto ch = [&] { return clean ? (a == 0 ? 0 : (next() >> 16) % (a + 1)) : (next() >> 16) & 255; };
        return (a << 24) | (ch() << 16) | (ch() << 8) | ch();
      };
      const bool clean = (sa + da) % 7 != 0;
      src.push_back(pixel(sa, clean));
      dst.push_back(pixel(da, clean));
    }
  }
  for (size_t i = 0; i < src.size(); i += 97) src[i] = 0;
  // Opaque over opaque, the common case, with every pair of colour values.
  for (uint32_t cs = 0; cs < 256; ++cs) {
    for (uint32_t cb = 0; cb < 256; ++cb) {
      src.push_back(0xFF000000u | (next() >> 16 << 8) | cs);
      dst.push_back(0xFF000000u | (next() >> 16 << 8) | cb);
    }
  }
  for (int m = 0; m <= static_cast<int>(BlendMode::HardLight); ++m) {
    const BlendMode mode = static_cast<BlendMode>(m);
    for (bool skipEmpty : {false, true}) {
      for (int offset : {0, 3}) {
        std::vector<uint32_t> row = dst;
        const int count = static_cast<int>(row.size()) - offset - 2;
        BlendRow(mode, src.data() + offset, row.data() + offset, count, skipEmpty);
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
          const bool inside = i >= offset && i < offset + count;
          const uint32_t expected = !inside || (skipEmpty && src[i] == 0) ? dst[i] : BlendPixel(mode, src[i], dst[i]);
          ASSERT_EQ(row[i], expected) << "mode " << m << " pixel " << i << " skipEmpty " << skipEmpty << std::hex
                                      << " src " << src[i] << " dst " << dst[i];
        }
      }
    }
  }
}

}  // namespace
}  // namespace render
