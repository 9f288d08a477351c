#include "render/Blend.h"

#include <algorithm>
#include <type_traits>

#include "render/PixelMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

namespace {

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Rounded division by 255 of a possibly negative product sum.
int32_t DivRound255(int32_t v) { return v >= 0 ? (v + 127) / 255 : -((-v + 127) / 255); }

// The separable modes in premultiplied form: co = cs*(1-ab) + cb*(1-as) + as*ab*B(Cs, Cb), each
// term carried in units of 1/255 before one final rounding.
template <BlendMode mode>
inline __attribute__((always_inline)) int32_t Separable(int32_t cs, int32_t cb, int32_t as, int32_t ab) {
  int32_t base = cs * (255 - ab) + cb * (255 - as);  // * 255
  int32_t mix;                                       // as*ab*B, * 255
  switch (mode) {
    case BlendMode::Multiply:
      mix = cs * cb;
      break;
    case BlendMode::Screen:
      mix = cs * ab + cb * as - cs * cb;
      break;
    case BlendMode::Lighten:
      mix = std::max(cs * ab, cb * as);
      break;
    case BlendMode::Darken:
      mix = std::min(cs * ab, cb * as);
      break;
    case BlendMode::Difference:
      mix = cs * ab + cb * as - 2 * std::min(cs * ab, cb * as);
      break;
    case BlendMode::Overlay:
      mix = 2 * cb <= ab ? 2 * cs * cb : as * ab - 2 * (ab - cb) * (as - cs);
      break;
    case BlendMode::HardLight:
      mix = 2 * cs <= as ? 2 * cs * cb : as * ab - 2 * (ab - cb) * (as - cs);
      break;
    default:
      mix = cs * ab;
      break;
  }
  return Clamp255(DivRound255(base + mix));
}

// One mode known at compile time, so the per-pixel work carries no mode dispatch.
template <BlendMode kMode>
inline __attribute__((always_inline)) uint32_t BlendOne(uint32_t src, uint32_t dst) {
  const int32_t sa = src >> 24, da = dst >> 24;
  if constexpr (kMode == BlendMode::Normal || kMode == BlendMode::Layer) return Over(src, dst);
  if constexpr (kMode == BlendMode::Alpha) return MulPixel(dst, sa);
  if constexpr (kMode == BlendMode::Erase) return MulPixel(dst, 255 - sa);
  if (sa == 0 && kMode != BlendMode::Invert) return dst;
  uint32_t out = 0;
  int32_t outA = Clamp255(sa + da - DivRound255(sa * da));
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t cs = (src >> shift) & 255, cb = (dst >> shift) & 255;
    int32_t co;
    if constexpr (kMode == BlendMode::Add) {
      co = Clamp255(cs + cb);
    } else if constexpr (kMode == BlendMode::Subtract) {
      co = Clamp255(cb - cs);
    } else if constexpr (kMode == BlendMode::Invert) {
      co = Clamp255(DivRound255(sa * (da - cb) + cb * (255 - sa)));
    } else {
      co = Separable<kMode>(cs, cb, sa, da);
    }
    out |= static_cast<uint32_t>(co) << shift;
  }
  if constexpr (kMode == BlendMode::Add) outA = Clamp255(sa + da);
  if constexpr (kMode == BlendMode::Invert) outA = da;
  // A colour channel never exceeds alpha in a premultiplied pixel.
  uint32_t r = std::min<uint32_t>((out >> 16) & 255, outA), g = std::min<uint32_t>((out >> 8) & 255, outA),
           b = std::min<uint32_t>(out & 255, outA);
  return Pack(static_cast<uint32_t>(outA), r, g, b);
}

#if defined(__SSE2__)
// Four pixels at a time, one channel of all four in each register (32-bit lanes): the same integer
// operations as BlendOne, so every pixel comes out identical, clean or not.
namespace four {

inline __m128i Lanes(int v) { return _mm_set1_epi32(v); }

// a * b for lanes holding values in -32768..32767.
inline __m128i Mul(__m128i a, __m128i b) { return _mm_madd_epi16(_mm_and_si128(a, Lanes(0xFFFF)), b); }

inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline __m128i Max(__m128i a, __m128i b) { return Select(_mm_cmpgt_epi32(a, b), a, b); }
inline __m128i Min(__m128i a, __m128i b) { return Select(_mm_cmplt_epi32(a, b), a, b); }
inline __m128i AtLeastZero(__m128i v) { return _mm_andnot_si128(_mm_srai_epi32(v, 31), v); }
inline __m128i Clamp255(__m128i v) { return Min(AtLeastZero(v), Lanes(255)); }

// Clamp255(DivRound255(v)): below zero it is 0, past 255 * 255 it is 255, and between them the
// rounded quotient is floor(x / 255) for x = v + 127 <= 65152, which (x + (x >> 8) + 1) >> 8 gives.
inline __m128i ClampedDivRound255(__m128i v) {
  const __m128i x = _mm_add_epi32(Min(AtLeastZero(v), Lanes(255 * 255)), Lanes(127));
  return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_srli_epi32(x, 8)), Lanes(1)), 8);
}

template <BlendMode kMode>
inline __m128i SeparableMix(__m128i cs, __m128i cb, __m128i as, __m128i ab) {
  if constexpr (kMode == BlendMode::Multiply) return Mul(cs, cb);
  if constexpr (kMode == BlendMode::Screen)
    return _mm_sub_epi32(_mm_add_epi32(Mul(cs, ab), Mul(cb, as)), Mul(cs, cb));
  if constexpr (kMode == BlendMode::Lighten) return Max(Mul(cs, ab), Mul(cb, as));
  if constexpr (kMode == BlendMode::Darken) return Min(Mul(cs, ab), Mul(cb, as));
  if constexpr (kMode == BlendMode::Difference) {
    const __m128i x = Mul(cs, ab), y = Mul(cb, as);
    return _mm_sub_epi32(_mm_add_epi32(x, y), _mm_slli_epi32(Min(x, y), 1));
  }
  if constexpr (kMode == BlendMode::Overlay || kMode == BlendMode::HardLight) {
    // Overlay: 2 * cb <= ab; hard light: 2 * cs <= as.
    const __m128i low = kMode == BlendMode::Overlay ? _mm_cmpgt_epi32(_mm_slli_epi32(cb, 1), ab)
                                                    : _mm_cmpgt_epi32(_mm_slli_epi32(cs, 1), as);
    const __m128i dark = _mm_slli_epi32(Mul(cs, cb), 1);
    const __m128i light = _mm_sub_epi32(Mul(as, ab), _mm_slli_epi32(Mul(_mm_sub_epi32(ab, cb), _mm_sub_epi32(as, cs)), 1));
    return Select(low, light, dark);
  }
  return Mul(cs, ab);
}

template <BlendMode kMode>
inline __m128i Channel(__m128i cs, __m128i cb, __m128i sa, __m128i da) {
  if constexpr (kMode == BlendMode::Add) return Clamp255(_mm_add_epi32(cs, cb));
  if constexpr (kMode == BlendMode::Subtract) return Clamp255(_mm_sub_epi32(cb, cs));
  if constexpr (kMode == BlendMode::Invert)
    return ClampedDivRound255(_mm_add_epi32(Mul(sa, _mm_sub_epi32(da, cb)), Mul(cb, _mm_sub_epi32(Lanes(255), sa))));
  const __m128i base = _mm_add_epi32(Mul(cs, _mm_sub_epi32(Lanes(255), da)), Mul(cb, _mm_sub_epi32(Lanes(255), sa)));
  return ClampedDivRound255(_mm_add_epi32(base, SeparableMix<kMode>(cs, cb, sa, da)));
}

// MulPixel of PixelMath.h on four packed pixels: every 16-bit half of its 32-bit sums stays below
// 65536, so 16-bit products and 32-bit adds and shifts give the same bits.
inline __m128i MulPixels(__m128i p, __m128i c) {
  const __m128i mask = Lanes(0x00FF00FF), half = Lanes(0x00800080);
  __m128i rb = _mm_add_epi32(_mm_mullo_epi16(_mm_and_si128(p, mask), c), half);
  rb = _mm_and_si128(_mm_srli_epi32(_mm_add_epi32(rb, _mm_and_si128(_mm_srli_epi32(rb, 8), mask)), 8), mask);
  __m128i ag = _mm_add_epi32(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(p, 8), mask), c), half);
  ag = _mm_and_si128(_mm_add_epi32(ag, _mm_and_si128(_mm_srli_epi32(ag, 8), mask)), Lanes(static_cast<int>(0xFF00FF00u)));
  return _mm_or_si128(rb, ag);
}

// A per-pixel factor c (0..255 in each 32-bit lane) in both 16-bit halves, as MulPixel multiplies.
inline __m128i BothHalves(__m128i c) { return _mm_or_si128(c, _mm_slli_epi32(c, 16)); }

template <BlendMode kMode>
inline __m128i Blend(__m128i src, __m128i dst, bool skipEmpty) {
  const __m128i sa = _mm_srli_epi32(src, 24), da = _mm_srli_epi32(dst, 24);
  const __m128i empty = skipEmpty ? _mm_cmpeq_epi32(src, _mm_setzero_si128()) : _mm_setzero_si128();
  if constexpr (kMode == BlendMode::Normal || kMode == BlendMode::Layer) {
    const __m128i over = _mm_add_epi32(src, MulPixels(dst, BothHalves(_mm_sub_epi32(Lanes(255), sa))));
    return Select(empty, dst, Select(_mm_cmpeq_epi32(sa, Lanes(255)), src, over));
  }
  if constexpr (kMode == BlendMode::Alpha) return Select(empty, dst, MulPixels(dst, BothHalves(sa)));
  if constexpr (kMode == BlendMode::Erase)
    return Select(empty, dst, MulPixels(dst, BothHalves(_mm_sub_epi32(Lanes(255), sa))));
  __m128i outA;
  if constexpr (kMode == BlendMode::Add) {
    outA = Clamp255(_mm_add_epi32(sa, da));
  } else if constexpr (kMode == BlendMode::Invert) {
    outA = da;
  } else {
    outA = Clamp255(_mm_sub_epi32(_mm_add_epi32(sa, da), ClampedDivRound255(Mul(sa, da))));
  }
  __m128i out = _mm_slli_epi32(outA, 24);
  for (int shift = 0; shift < 24; shift += 8) {
    const __m128i cs = _mm_and_si128(_mm_srli_epi32(src, shift), Lanes(255));
    const __m128i cb = _mm_and_si128(_mm_srli_epi32(dst, shift), Lanes(255));
    // A colour channel never exceeds alpha in a premultiplied pixel.
    out = _mm_or_si128(out, _mm_slli_epi32(Min(Channel<kMode>(cs, cb, sa, da), outA), shift));
  }
  // Where the layer has no alpha, every mode but Invert leaves the pixel beneath.
  const __m128i keep = kMode == BlendMode::Invert ? empty : _mm_or_si128(empty, _mm_cmpeq_epi32(sa, _mm_setzero_si128()));
  return Select(keep, dst, out);
}

// Where every pixel of both is opaque (the usual case of bitmaps and shapes over an opaque stage),
// the same formulas shrink: ab = as = 255, so the base term is 0, the result's alpha 255 and every
// product below 65536, and eight channels fit a register in 16-bit lanes. Returns false for a mode
// without such a form (the general form then serves).
template <BlendMode kMode>
inline bool BlendOpaque(__m128i src, __m128i dst, __m128i* out) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  if constexpr (kMode == BlendMode::Lighten) {
    *out = _mm_max_epu8(src, dst);  // (255 * max(cs, cb) + 127) / 255
  } else if constexpr (kMode == BlendMode::Darken) {
    *out = _mm_min_epu8(src, dst);
  } else if constexpr (kMode == BlendMode::Difference) {
    // 255 * |cs - cb| / 255; the alphas cancel to 0 here, so the opaque alpha goes back in.
    *out = _mm_or_si128(_mm_or_si128(_mm_subs_epu8(src, dst), _mm_subs_epu8(dst, src)), opaque);
  } else if constexpr (kMode == BlendMode::Add) {
    *out = _mm_adds_epu8(src, dst);
  } else if constexpr (kMode == BlendMode::Subtract) {
    *out = _mm_or_si128(_mm_subs_epu8(dst, src), opaque);
  } else if constexpr (kMode == BlendMode::Multiply || kMode == BlendMode::Screen || kMode == BlendMode::Overlay ||
                       kMode == BlendMode::HardLight) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    auto half = [&](__m128i cs, __m128i cb) {
      __m128i mix;
      if constexpr (kMode == BlendMode::Multiply) {
        mix = _mm_mullo_epi16(cs, cb);
      } else if constexpr (kMode == BlendMode::Screen) {
        mix = _mm_sub_epi16(_mm_set1_epi16(-511), _mm_mullo_epi16(_mm_sub_epi16(full, cs), _mm_sub_epi16(full, cb)));
      } else {
        // 2 * cb <= 255 (overlay) or 2 * cs <= 255 (hard light): 2 * cs * cb, else
        // 255 * 255 - 2 * (255 - cb) * (255 - cs); 65025 is -511 in 16 bits.
        const __m128i low = _mm_cmplt_epi16(kMode == BlendMode::Overlay ? cb : cs, _mm_set1_epi16(128));
        const __m128i dark = _mm_slli_epi16(_mm_mullo_epi16(cs, cb), 1);
        const __m128i light = _mm_sub_epi16(
            _mm_set1_epi16(-511), _mm_slli_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, cb), _mm_sub_epi16(full, cs)), 1));
        mix = Select(low, dark, light);
      }
      // (mix + 127) / 255 for mix <= 65025: x = mix + 127, floor(x / 255) = (x + (x >> 8) + 1) >> 8.
      const __m128i x = _mm_add_epi16(mix, _mm_set1_epi16(127));
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
    *out = _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
  } else {
    (void)src, (void)dst, (void)out, (void)opaque;
    return false;
  }
  return true;
}

inline bool AllOpaque(__m128i src, __m128i dst) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(src, dst), opaque), opaque)) == 0xFFFF;
}

}  // namespace four
#endif

template <BlendMode kMode>
void BlendRowOf(const uint32_t* src, uint32_t* dst, int count, bool skipEmpty) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // Runs the layer left empty are common (its drawing rarely fills its bounds): nothing to do.
    if (skipEmpty && _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF) continue;
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    const __m128i d = _mm_loadu_si128(out);
    __m128i opaque;
    if (four::AllOpaque(s, d) && four::BlendOpaque<kMode>(s, d, &opaque)) {
      _mm_storeu_si128(out, opaque);
    } else {
      _mm_storeu_si128(out, four::Blend<kMode>(s, d, skipEmpty));
    }
  }
#endif
  if (skipEmpty) {
    for (; i < count; ++i)
      if (src[i] != 0) dst[i] = BlendOne<kMode>(src[i], dst[i]);
  } else {
    for (; i < count; ++i) dst[i] = BlendOne<kMode>(src[i], dst[i]);
  }
}

// Calls `f` with the mode as a compile-time constant.
template <class F>
auto WithMode(BlendMode mode, F&& f) {
  switch (mode) {
    case BlendMode::Multiply: return f(std::integral_constant<BlendMode, BlendMode::Multiply>{});
    case BlendMode::Screen: return f(std::integral_constant<BlendMode, BlendMode::Screen>{});
    case BlendMode::Lighten: return f(std::integral_constant<BlendMode, BlendMode::Lighten>{});
    case BlendMode::Darken: return f(std::integral_constant<BlendMode, BlendMode::Darken>{});
    case BlendMode::Difference: return f(std::integral_constant<BlendMode, BlendMode::Difference>{});
    case BlendMode::Add: return f(std::integral_constant<BlendMode, BlendMode::Add>{});
    case BlendMode::Subtract: return f(std::integral_constant<BlendMode, BlendMode::Subtract>{});
    case BlendMode::Invert: return f(std::integral_constant<BlendMode, BlendMode::Invert>{});
    case BlendMode::Alpha: return f(std::integral_constant<BlendMode, BlendMode::Alpha>{});
    case BlendMode::Erase: return f(std::integral_constant<BlendMode, BlendMode::Erase>{});
    case BlendMode::Overlay: return f(std::integral_constant<BlendMode, BlendMode::Overlay>{});
    case BlendMode::HardLight: return f(std::integral_constant<BlendMode, BlendMode::HardLight>{});
    case BlendMode::Layer: return f(std::integral_constant<BlendMode, BlendMode::Layer>{});
    case BlendMode::Normal: break;
  }
  return f(std::integral_constant<BlendMode, BlendMode::Normal>{});
}

}  // namespace

uint32_t BlendPixel(BlendMode mode, uint32_t src, uint32_t dst) {
  return WithMode(mode, [&](auto m) { return BlendOne<decltype(m)::value>(src, dst); });
}

void BlendRow(BlendMode mode, const uint32_t* src, uint32_t* dst, int count, bool skipEmpty) {
  WithMode(mode, [&](auto m) { BlendRowOf<decltype(m)::value>(src, dst, count, skipEmpty); });
}

}  // namespace render
