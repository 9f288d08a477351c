#include "render/Blend.h"

#include <algorithm>

#include "render/PixelMath.h"

namespace render {

namespace {

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Rounded division by 255 of a possibly negative product sum.
int32_t DivRound255(int32_t v) { return v >= 0 ? (v + 127) / 255 : -((-v + 127) / 255); }

// The separable modes in premultiplied form: co = cs*(1-ab) + cb*(1-as) + as*ab*B(Cs, Cb), each
// term carried in units of 1/255 before one final rounding.
int32_t Separable(BlendMode mode, int32_t cs, int32_t cb, int32_t as, int32_t ab) {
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

}  // namespace

uint32_t BlendPixel(BlendMode mode, uint32_t src, uint32_t dst) {
  const int32_t sa = src >> 24, da = dst >> 24;
  if (mode == BlendMode::Normal || mode == BlendMode::Layer) return Over(src, dst);
  if (mode == BlendMode::Alpha) return MulPixel(dst, sa);
  if (mode == BlendMode::Erase) return MulPixel(dst, 255 - sa);
  if (sa == 0 && mode != BlendMode::Invert) return dst;
  uint32_t out = 0;
  int32_t outA = Clamp255(sa + da - DivRound255(sa * da));
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t cs = (src >> shift) & 255, cb = (dst >> shift) & 255;
    int32_t co;
    switch (mode) {
      case BlendMode::Add:
        co = Clamp255(cs + cb);
        break;
      case BlendMode::Subtract:
        co = Clamp255(cb - cs);
        break;
      case BlendMode::Invert:
        co = Clamp255(DivRound255(sa * (da - cb) + cb * (255 - sa)));
        break;
      default:
        co = Separable(mode, cs, cb, sa, da);
        break;
    }
    out |= static_cast<uint32_t>(co) << shift;
  }
  if (mode == BlendMode::Add) outA = Clamp255(sa + da);
  if (mode == BlendMode::Invert) outA = da;
  // A colour channel never exceeds alpha in a premultiplied pixel.
  uint32_t r = std::min<uint32_t>((out >> 16) & 255, outA), g = std::min<uint32_t>((out >> 8) & 255, outA),
           b = std::min<uint32_t>(out & 255, outA);
  return Pack(static_cast<uint32_t>(outA), r, g, b);
}

}  // namespace render
