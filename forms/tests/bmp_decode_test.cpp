#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "forms/BmpDecode.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// A bitmap file with a 40-byte info header, the given palette (0x00RRGGBB), optional masks after the
// header, and the pixel bytes as given.
Bytes MakeBmp(int width, int height, int bpp, uint32_t compression, const std::vector<uint32_t>& palette,
              const Bytes& bits, const std::vector<uint32_t>& masks = {}) {
  const size_t headerEnd = 14 + 40 + masks.size() * 4;
  const size_t offBits = headerEnd + palette.size() * 4;
  Bytes b(offBits, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(offBits + bits.size()));
  Put32(b, 10, static_cast<uint32_t>(offBits));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<uint32_t>(bpp));
  Put32(b, 30, compression);
  Put32(b, 46, static_cast<uint32_t>(palette.size()));
  for (size_t i = 0; i < masks.size(); ++i) Put32(b, 54 + 4 * i, masks[i]);
  for (size_t i = 0; i < palette.size(); ++i) Put32(b, headerEnd + 4 * i, palette[i]);
  b.insert(b.end(), bits.begin(), bits.end());
  return b;
}

forms::bmp::Image Decode(const Bytes& b) { return forms::bmp::Decode(b.data(), b.size()); }

constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0;

TEST(BmpDecode, PixelFormats) {
  const struct {
    const char* name;
    Bytes file;
    int width, height;
    std::vector<uint32_t> pixels;  // top-down
  } cases[] = {
      // Rows are stored bottom-up and padded to four bytes.
      {"1 bit", MakeBmp(3, 2, 1, 0, {K, W}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}), 3, 2, {K, W, K, W, K, W}},
      {"4 bit", MakeBmp(3, 1, 4, 0, {R, G, B}, {0x01, 0x20, 0, 0}), 3, 1, {R, G, B}},
      {"8 bit", MakeBmp(2, 2, 8, 0, {R, G, B}, {2, 1, 0, 0, 0, 2, 0, 0}), 2, 2, {R, B, B, G}},
      {"8 bit index beyond the palette is black", MakeBmp(1, 1, 8, 0, {R}, {7, 0, 0, 0}), 1, 1, {K}},
      {"24 bit", MakeBmp(2, 1, 24, 0, {}, {0x10, 0x20, 0x30, 0, 0, 0xFF, 0, 0}), 2, 1, {0x302010, R}},
      {"24 bit top-down", MakeBmp(1, -2, 24, 0, {}, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0}), 1, 2, {R, G}},
      {"32 bit ignores the fourth byte", MakeBmp(1, 1, 32, 0, {}, {0x01, 0x02, 0x03, 0x99}), 1, 1, {0x030201}},
      {"16 bit 5-5-5", MakeBmp(2, 1, 16, 0, {}, {0x00, 0x7C, 0x1F, 0x00}), 2, 1, {R, B}},
      {"16 bit 5-6-5 bit fields", MakeBmp(2, 1, 16, 3, {}, {0xE0, 0x07, 0x1F, 0x00}, {0xF800, 0x07E0, 0x001F}), 2,
       1, {G, B}},
      {"RLE8 run, literal and end of line",
       MakeBmp(3, 2, 8, 1, {K, R, G}, {3, 1, 0, 0, 0, 3, 2, 0, 2, 0, 0, 1}), 3, 2, {G, K, G, R, R, R}},
      {"RLE4 run", MakeBmp(4, 1, 4, 2, {R, G}, {4, 0x01, 0, 1}), 4, 1, {R, G, R, G}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = Decode(c.file);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.pixels, c.pixels);
  }
}

TEST(BmpDecode, CoreHeader) {
  Bytes b(14 + 12 + 2 * 3, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, static_cast<uint32_t>(b.size()));
  Put32(b, 14, 12);
  Put16(b, 18, 1);
  Put16(b, 20, 1);
  Put16(b, 22, 1);
  Put16(b, 24, 1);
  b[26 + 3] = 0xFF;  // entry 1: blue 255 (B, G, R order)
  for (uint8_t v : {0x80, 0, 0, 0}) b.push_back(v);
  const auto image = Decode(b);
  ASSERT_EQ(image.pixels.size(), 1u);
  EXPECT_EQ(image.pixels[0], B);
}

TEST(BmpDecode, ZeroBytesGiveAnEmptyPicture) {
  const auto image = forms::bmp::Decode(nullptr, 0);
  EXPECT_TRUE(image.Empty());
}

TEST(BmpDecode, RefusesWhatIsNoBitmapFile) {
  Bytes good = MakeBmp(2, 2, 24, 0, {}, Bytes(16, 0));
  Bytes notBm = good;
  notBm[0] = 'P';
  Bytes shortBits = good;
  shortBits.resize(shortBits.size() - 1);
  Bytes zeroWidth = MakeBmp(0, 2, 24, 0, {}, Bytes(16, 0));
  Bytes oddDepth = MakeBmp(2, 2, 7, 0, {}, Bytes(16, 0));
  Bytes huge = MakeBmp(100000, 1, 24, 0, {}, Bytes(16, 0));
  Bytes jpegInside = MakeBmp(2, 2, 24, 4, {}, Bytes(16, 0));
  Bytes rleWrongDepth = MakeBmp(2, 2, 24, 1, {}, Bytes(16, 0));
  Bytes offsetPastEnd = good;
  Put32(offsetPastEnd, 10, 100000);
  Bytes headerOnly(good.begin(), good.begin() + 20);
  Bytes paletteCut = MakeBmp(1, 1, 8, 0, {R, G, B}, {});
  paletteCut.resize(14 + 40 + 5);
  const struct {
    const char* name;
    const Bytes& file;
  } cases[] = {{"not BM", notBm},           {"pixel data one byte short", shortBits},
               {"zero width", zeroWidth},   {"7 bits per pixel", oddDepth},
               {"100000 wide", huge},       {"JPEG compression", jpegInside},
               {"RLE8 on 24 bits", rleWrongDepth}, {"pixel offset past the end", offsetPastEnd},
               {"header cut short", headerOnly},   {"palette cut short", paletteCut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Decode(c.file);
      ADD_FAILURE() << "decoded";
    } catch (const brv::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
  }
}

}  // namespace
