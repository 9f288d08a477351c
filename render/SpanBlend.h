// Painting one run of anti-aliased coverage onto a row of premultiplied pixels, source over.
//
// For every pixel: dst = Over(MulPixel(src, coverage), dst), the same integers as PixelMath.h gives
// pixel by pixel (four pixels at a time where the processor has SSE2). Sources must be clean
// premultiplied pixels (no channel above alpha), as PaintSource makes them; then no channel sum
// can exceed 255 and the per-channel and packed forms agree exactly. Nothing here fails or throws.
#pragma once

#include <cstdint>

namespace render {

// dst[i] = Over(MulPixel(color, coverage[i]), dst[i]) for i < len.
void PaintSpanSolid(uint32_t color, const uint8_t* coverage, int len, uint32_t* dst);

// dst[i] = Over(MulPixel(src[i], coverage[i]), dst[i]) for i < len.
void PaintSpan(const uint32_t* src, const uint8_t* coverage, int len, uint32_t* dst);

}  // namespace render
