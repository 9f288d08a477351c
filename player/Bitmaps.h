// Bitmap characters decoded into premultiplied 32-bit images. JPEG, PNG and GIF go through
// stb_image; the lossless formats are zlib-inflated and converted here. A bitmap whose data is
// damaged or cut decodes to null; images larger than kMaxBitmapPixels are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/Renderer.h"
#include "swf/Reader.h"

namespace player {

constexpr size_t kMaxBitmapPixels = 4096u * 4096u;

// DefineBits: the tag's JPEG data completed by the movie's JPEGTables.
std::shared_ptr<const render::Image> DecodeDefineBits(const uint8_t* data, size_t size,
                                                      const std::vector<uint8_t>& tables);
// DefineBitsJPEG2/3/4 image data (JPEG, PNG or GIF), with the optional zlib alpha plane of
// DefineBitsJPEG3/4 (one byte per pixel; ignored when damaged).
std::shared_ptr<const render::Image> DecodeEmbeddedImage(const uint8_t* data, size_t size,
                                                         const uint8_t* alpha, size_t alphaSize);
// DefineBitsLossless (withAlpha false) or DefineBitsLossless2, after the character id.
std::shared_ptr<const render::Image> DecodeLossless(swf::Reader& r, bool withAlpha);

}  // namespace player
