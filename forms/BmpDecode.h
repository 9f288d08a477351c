// Decoding of Windows bitmap files (the bytes of a .bmp file) into 32-bit pixels. Platform-free: the
// pictures come from resources an outside tool wrote, so this is the one parser of outside data in the
// layer and it runs under libFuzzer natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace forms::bmp {

struct Image {
  int width = 0;
  int height = 0;
  // Top-down rows of 0x00RRGGBB, the memory order of a 32-bit top-down DIB.
  std::vector<uint32_t> pixels;
  bool Empty() const { return width == 0 || height == 0; }
};

// Largest width or height accepted; bigger pictures are refused rather than allocated.
constexpr int kMaxDimension = 16384;

// Decodes a complete bitmap file image: file header "BM", a core (12-byte) or info (40 bytes or more)
// header, uncompressed 1/4/8/16/24/32 bits per pixel, BI_BITFIELDS for 16/32 bits, RLE8 and RLE4.
// Zero bytes give an empty image. Anything else, or data too short for what the headers declare,
// raises brv::EInvalidGraphic with "Bitmap image is not valid".
Image Decode(const uint8_t* data, size_t size);

}  // namespace forms::bmp
