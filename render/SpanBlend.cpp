#include "render/SpanBlend.h"

#include <cstring>

#include "render/PixelMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

namespace {

inline uint32_t PaintOne(uint32_t src, uint32_t c, uint32_t dst) { return Over(MulPixel(src, c), dst); }

#if defined(__SSE2__)
// round(v / 255) in each 16-bit lane, v <= 255 * 255: Div255 of PixelMath.h, lane by lane.
inline __m128i Div255Lanes(__m128i v) {
  v = _mm_add_epi16(v, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// Two clean pixels as eight 16-bit lanes (b, g, r, a, b, g, r, a) over the destination:
// src + MulPixel(dst, 255 - alpha), which is Over's result whatever the alpha (at 255 it adds 0).
inline __m128i OverTwo(__m128i s, __m128i dst) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i rest = _mm_xor_si128(alpha, _mm_set1_epi16(255));
  return _mm_add_epi16(s, Div255Lanes(_mm_mullo_epi16(dst, rest)));
}

// Two pixels as eight 16-bit lanes (b, g, r, a, b, g, r, a): source times its coverage, then over
// the destination, as PaintOne does for each.
inline __m128i PaintTwo(__m128i src, __m128i cov, __m128i dst) {
  return OverTwo(Div255Lanes(_mm_mullo_epi16(src, cov)), dst);
}

inline __m128i OverFour(__m128i src, __m128i dst) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = OverTwo(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
  const __m128i hi = OverTwo(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
  return _mm_packus_epi16(lo, hi);
}

// Four source pixels (one register) painted with four coverage values onto four destination pixels.
inline __m128i PaintFour(__m128i src, uint32_t cov4, __m128i dst) {
  const __m128i zero = _mm_setzero_si128();
  __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(cov4)), zero);  // c0 c1 c2 c3 in 16 bits
  c = _mm_unpacklo_epi16(c, c);                                                      // c0 c0 c1 c1 c2 c2 c3 c3
  const __m128i cLo = _mm_unpacklo_epi32(c, c), cHi = _mm_unpackhi_epi32(c, c);
  const __m128i lo = PaintTwo(_mm_unpacklo_epi8(src, zero), cLo, _mm_unpacklo_epi8(dst, zero));
  const __m128i hi = PaintTwo(_mm_unpackhi_epi8(src, zero), cHi, _mm_unpackhi_epi8(dst, zero));
  return _mm_packus_epi16(lo, hi);
}

inline uint32_t LoadCoverage4(const uint8_t* c) {
  uint32_t v;
  std::memcpy(&v, c, 4);
  return v;
}
#endif

}  // namespace

void PaintSpanSolid(uint32_t color, const uint8_t* coverage, int len, uint32_t* dst) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i src = _mm_set1_epi32(static_cast<int>(color));
  const bool opaque = (color >> 24) == 255;
  for (; i + 4 <= len; i += 4) {
    const uint32_t cov4 = LoadCoverage4(coverage + i);
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    if (cov4 == 0xFFFFFFFFu) {
      _mm_storeu_si128(out, opaque ? src : OverFour(src, _mm_loadu_si128(out)));
    } else {
      _mm_storeu_si128(out, PaintFour(src, cov4, _mm_loadu_si128(out)));
    }
  }
#endif
  for (; i < len; ++i) dst[i] = PaintOne(color, coverage[i], dst[i]);
}

void PaintSpan(const uint32_t* src, const uint8_t* coverage, int len, uint32_t* dst) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= len; i += 4) {
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const uint32_t cov4 = LoadCoverage4(coverage + i);
    const __m128i d = _mm_loadu_si128(out);
    _mm_storeu_si128(out, cov4 == 0xFFFFFFFFu ? OverFour(s, d) : PaintFour(s, cov4, d));
  }
#endif
  for (; i < len; ++i) dst[i] = PaintOne(src[i], coverage[i], dst[i]);
}

}  // namespace render
