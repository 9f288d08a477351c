#include "player/CaseFold.h"

#include <cstdint>

namespace player {

namespace {

// A run of code points with one rule: every one (step 1) or every other one from `first`
// (step 2) maps to itself plus `delta`.
struct Fold {
  uint32_t first, last;
  int step;
  int32_t delta;
};

// The original player's table knew no letters added to Unicode later (U+023A, U+03F7 ...).
constexpr Fold kFolds[] = {
    {0x41, 0x5A, 1, 32}, {0xC0, 0xD6, 1, 32}, {0xD8, 0xDE, 1, 32}, {0x100, 0x12E, 2, 1},
    {0x132, 0x136, 2, 1}, {0x139, 0x147, 2, 1}, {0x14A, 0x176, 2, 1}, {0x178, 0x178, 1, -121},
    {0x179, 0x17D, 2, 1}, {0x1C4, 0x1C4, 1, 2}, {0x1C5, 0x1C5, 1, 1}, {0x1C7, 0x1C7, 1, 2},
    {0x1C8, 0x1C8, 1, 1}, {0x1CA, 0x1CA, 1, 2}, {0x1CB, 0x1CB, 1, 1}, {0x1F1, 0x1F1, 1, 2},
    {0x1F2, 0x1F2, 1, 1}, {0x386, 0x386, 1, 38}, {0x388, 0x38A, 1, 37}, {0x38C, 0x38C, 1, 64},
    {0x38E, 0x38F, 1, 63}, {0x391, 0x3A1, 1, 32}, {0x3A3, 0x3AB, 1, 32}, {0x400, 0x40F, 1, 80},
    {0x410, 0x42F, 1, 32}, {0x460, 0x480, 2, 1}, {0x48A, 0x4BE, 2, 1}, {0x4C1, 0x4CD, 2, 1},
    {0x4D0, 0x52E, 2, 1}, {0x1E00, 0x1E94, 2, 1}, {0x1EA0, 0x1EFE, 2, 1}, {0xFF21, 0xFF3A, 1, 32},
};

uint32_t FoldPoint(uint32_t c) {
  for (const Fold& f : kFolds) {
    if (c < f.first || c > f.last) continue;
    if (f.step == 2 && (c - f.first) % 2 != 0) continue;
    return uint32_t(int32_t(c) + f.delta);
  }
  return c;
}

void Append(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string FoldCase(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += char(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    // Two- and three-byte sequences hold every letter the table folds.
    size_t length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    bool valid = length != 0 && i + length <= s.size();
    uint32_t c = length == 2 ? b & 0x1F : b & 0x0F;
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    if (!valid || (length == 2 && c < 0x80) || (length == 3 && c < 0x800)) {
      out += char(b);
      ++i;
      continue;
    }
    Append(out, FoldPoint(c));
    i += length;
  }
  return out;
}

}  // namespace player
