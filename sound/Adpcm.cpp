/*
 * Turns a packed bit stream into 16-bit samples by adding or subtracting a scaled step for each
 * code. The first two bits fix the code size, then packets follow, each opening with a full
 * predictor and step index per channel, so no state carries from one packet into the next. Within
 * a packet each code moves both the predictor and the index that picks the next step.
 */
#include "sound/Adpcm.h"

#include <algorithm>

namespace sound {
namespace {

constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Index moves by code magnitude, one table per code size (2 to 5 bits).
constexpr int kIndex2[2] = {-1, 2};
constexpr int kIndex3[4] = {-1, -1, 2, 4};
constexpr int kIndex4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kIndex5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const int* kIndexTables[4] = {kIndex2, kIndex3, kIndex4, kIndex5};

// Reads the most significant bit of each byte first. Nothing here guards the end of the data, so a
// read past BitsLeft would overrun the buffer and wrap the count.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), bitsLeft_(size * 8) {}
  size_t BitsLeft() const { return bitsLeft_; }
  uint32_t Bits(unsigned n) {  // caller checks BitsLeft
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) {
      v = v << 1 | ((data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1);
      ++pos_;
    }
    bitsLeft_ -= n;
    return v;
  }

 private:
  const uint8_t* data_;
  size_t pos_ = 0;
  size_t bitsLeft_;
};

struct Channel {
  int predictor = 0;
  int index = 0;
};

}  // namespace

void DecodeAdpcm(const uint8_t* data, size_t size, int channels, size_t maxFrames, std::vector<int16_t>& out) {
  if (channels < 1 || channels > 2 || size == 0) return;
  BitReader r(data, size);
  const unsigned bits = r.Bits(2) + 2;
  const int* indexTable = kIndexTables[bits - 2];
  // The top bit of a code is its sign and the bits below are the magnitude; with 4-bit codes the
  // mask is 8.
  const uint32_t signMask = 1u << (bits - 1);
  Channel ch[2];
  size_t frames = 0;
  // A packet header takes 22 bits per channel: a 16-bit predictor and a 6-bit index. The predictor
  // is itself the first sample, so the inner loop starts at 1.
  while (frames < maxFrames && r.BitsLeft() >= 22u * unsigned(channels)) {
    for (int c = 0; c < channels; ++c) {
      ch[c].predictor = int16_t(r.Bits(16));
      ch[c].index = int(r.Bits(6));
      ch[c].index = std::min(ch[c].index, 88);
      out.push_back(int16_t(ch[c].predictor));
    }
    ++frames;
    // Needing a code for every channel keeps stereo frames whole; a shorter tail is dropped.
    for (int i = 1; i < 4096 && frames < maxFrames && r.BitsLeft() >= bits * unsigned(channels); ++i) {
      for (int c = 0; c < channels; ++c) {
        uint32_t code = r.Bits(bits);
        int step = kStepTable[ch[c].index];
        // difference = (magnitude + 1/2) * step / 2^(bits-2), summed bit by bit as the codec defines
        int diff = 0;
        // For 4-bit code 5 and step 16, this adds 16, skips 8, adds 4, and the leftover 2 makes
        // 22. The index then moves up by 4.
        for (uint32_t k = signMask >> 1; k != 0; k >>= 1) {
          if (code & k) diff += step;
          step >>= 1;
        }
        diff += step;
        ch[c].predictor += (code & signMask) ? -diff : diff;
        ch[c].predictor = std::clamp(ch[c].predictor, -32768, 32767);
        ch[c].index = std::clamp(ch[c].index + indexTable[code & (signMask - 1)], 0, 88);
        out.push_back(int16_t(ch[c].predictor));
      }
      ++frames;
    }
  }
}

}  // namespace sound
