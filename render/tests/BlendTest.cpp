#include "render/Blend.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace render
