// Bitmap tags into premultiplied 0xAARRGGBB pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "player/Bitmaps.h"

namespace {

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw) {
  uLongf n = compressBound(uLong(raw.size()));
  std::vector<uint8_t> out(n);
  compress2(out.data(), &n, raw.data(), uLong(raw.size()), 9);
  out.resize(n);
  return out;
}

// Body of DefineBitsLossless(2) after the character id.
std::vector<uint8_t> Lossless(uint8_t format, uint16_t w, uint16_t h, int tableSize, const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> b = {format, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
  if (tableSize > 0) b.push_back(uint8_t(tableSize - 1));
  std::vector<uint8_t> z = Zlib(raw);
  b.insert(b.end(), z.begin(), z.end());
  return b;
}

std::shared_ptr<const render::Image> DecodeLossless(const std::vector<uint8_t>& body, bool alpha) {
  swf::Reader r(body.data(), body.size());
  return player::DecodeLossless(r, alpha);
}

TEST(Bitmaps, LosslessFormats) {
  struct Case {
    const char* name;
    bool alpha;
    std::vector<uint8_t> body;
    std::vector<uint32_t> pixels;  // empty: refused
  };
  const Case cases[] = {
      {"8-bit colour-mapped, rows padded", false,
       Lossless(3, 2, 2, 2, {255, 0, 0, 0, 0, 255, /*rows*/ 1, 0, 0, 0, 0, 1, 0, 0}),
       {0xff0000ff, 0xffff0000, 0xffff0000, 0xff0000ff}},
      {"8-bit colour-mapped with alpha", true, Lossless(3, 1, 1, 1, {0x40, 0x20, 0x10, 0x80, 0, 0, 0, 0}),
       {0x80402010}},
      {"index past the table is transparent", false, Lossless(3, 1, 1, 1, {1, 2, 3, 5, 0, 0, 0}), {0}},
      {"15-bit", false, Lossless(4, 1, 1, 0, {0x7c, 0x1f, 0, 0}), {0xffff00ff}},
      {"24-bit", false, Lossless(5, 1, 1, 0, {0, 0x10, 0x20, 0x30}), {0xff102030}},
      {"32-bit premultiplied, colour above alpha clamped", true, Lossless(5, 1, 1, 0, {0x80, 0x40, 0x20, 0x90}),
       {0x80402080}},
      {"data cut short", false, Lossless(5, 2, 1, 0, {0, 1, 2, 3}), {}},
      {"unknown format", false, Lossless(7, 1, 1, 0, {0, 1, 2, 3}), {}},
      {"zero width", false, Lossless(5, 0, 1, 0, {}), {}},
      {"too many pixels", false, Lossless(5, 65535, 65535, 0, {0, 1, 2, 3}), {}},
  };
  for (const Case& c : cases) {
    auto img = DecodeLossless(c.body, c.alpha);
    if (c.pixels.empty()) {
      EXPECT_FALSE(img) << c.name;
      continue;
    }
    ASSERT_TRUE(img) << c.name;
    EXPECT_EQ(img->pixels, c.pixels) << c.name;
  }
}

// A 1 x 1 RGBA PNG.
std::vector<uint8_t> Png(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
    uint32_t n = uint32_t(data.size());
    for (int i = 3; i >= 0; --i) png.push_back(uint8_t(n >> (8 * i)));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
    for (int i = 3; i >= 0; --i) png.push_back(uint8_t(crc >> (8 * i)));
  };
  chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
  chunk("IDAT", Zlib({0, r, g, b, a}));
  chunk("IEND", {});
  return png;
}

TEST(Bitmaps, EmbeddedImagesAndTheirAlphaPlane) {
  std::vector<uint8_t> png = Png(200, 100, 50, 255);
  auto img = player::DecodeEmbeddedImage(png.data(), png.size(), nullptr, 0);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixels, (std::vector<uint32_t>{0xffc86432}));
  std::vector<uint8_t> alpha = Zlib({0x80});
  img = player::DecodeEmbeddedImage(png.data(), png.size(), alpha.data(), alpha.size());
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixels, (std::vector<uint32_t>{0x80643219}));
  // A damaged alpha plane leaves the image opaque.
  std::vector<uint8_t> junk = {1, 2, 3};
  img = player::DecodeEmbeddedImage(png.data(), png.size(), junk.data(), junk.size());
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixels[0] >> 24, 0xffu);
}

TEST(Bitmaps, DamagedImagesAreRefused) {
  std::vector<uint8_t> png = Png(1, 2, 3, 4);
  std::vector<uint8_t> cutPng(png.begin(), png.begin() + 30);
  // A JPEG whose Huffman table declares more codes than a table holds.
  std::vector<uint8_t> badHuffman = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  for (int i = 0; i < 16; ++i) badHuffman.push_back(0xFF);
  badHuffman.insert(badHuffman.end(), {0xFF, 0xD9});
  const std::vector<uint8_t> cases[] = {{}, {0xFF, 0xD8}, cutPng, badHuffman, {'G', 'I', 'F', '8', '9', 'a'}};
  for (const auto& bytes : cases) {
    EXPECT_FALSE(player::DecodeEmbeddedImage(bytes.data(), bytes.size(), nullptr, 0)) << bytes.size();
    EXPECT_FALSE(player::DecodeDefineBits(bytes.data(), bytes.size(), {0xFF, 0xD8, 0xFF, 0xD9})) << bytes.size();
  }
}

}  // namespace
