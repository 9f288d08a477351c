// Integer helpers for premultiplied 0xAARRGGBB pixels.
#pragma once

#include <cstdint>

#include "render/Renderer.h"

namespace render {

// round(v / 255) for 0 <= v <= 255 * 255.
inline uint32_t Div255(uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

inline uint32_t AlphaOf(uint32_t p) { return p >> 24; }

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Every channel times s / 256, s in 0..256.
inline uint32_t ScalePixel(uint32_t p, uint32_t s) {
  uint32_t rb = (((p & 0x00FF00FFu) * s) >> 8) & 0x00FF00FFu;
  uint32_t ag = (((p >> 8) & 0x00FF00FFu) * s) & 0xFF00FF00u;
  return rb | ag;
}

// Every channel times c / 255, c in 0..255, rounded: Div255 on two channels at a time.
inline uint32_t MulPixel(uint32_t p, uint32_t c) {
  uint32_t rb = (p & 0x00FF00FFu) * c + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * c + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Source over destination, both premultiplied (no channel above alpha, so no sum exceeds 255).
inline uint32_t Over(uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24;
  if (sa == 255) return src;
  return src + MulPixel(dst, 255 - sa);
}

inline uint32_t Premultiply(Rgba c) {
  uint32_t a = c.a;
  return Pack(a, Div255(c.r * a), Div255(c.g * a), Div255(c.b * a));
}

inline Rgba Unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  Rgba c;
  c.a = static_cast<uint8_t>(a);
  if (a == 0) {
    c.r = c.g = c.b = 0;
  } else if (a == 255) {
    c.r = static_cast<uint8_t>(p >> 16), c.g = static_cast<uint8_t>(p >> 8), c.b = static_cast<uint8_t>(p);
  } else {
    auto un = [a](uint32_t v) {
      uint32_t r = (v * 255 + a / 2) / a;
      return static_cast<uint8_t>(r > 255 ? 255 : r);
    };
    c.r = un((p >> 16) & 255), c.g = un((p >> 8) & 255), c.b = un(p & 255);
  }
  return c;
}

}  // namespace render
