/*
 * Checks the sync bits and fields of a 4-byte MPEG audio header, then derives the frame's layout
 * and size from them by table; `h` stays untouched on failure.
 */
#include "sound/Mp3.h"

namespace sound {

bool ReadMp3FrameHeader(const uint8_t* p, Mp3FrameHeader& h) {
  if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return false;
  const int version = (p[1] >> 3) & 3;  // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
  const int layer = (p[1] >> 1) & 3;    // 1: layer III
  const int bitrateIndex = p[2] >> 4;
  const int rateIndex = (p[2] >> 2) & 3;
  // Also keeps the table lookups below in range.
  if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  static const int kBitratesV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kBitratesV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int kRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  h.bitrate = (mpeg1 ? kBitratesV1 : kBitratesV2)[bitrateIndex] * 1000;
  h.rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  h.channels = (p[3] >> 6) == 3 ? 1 : 2;
  h.samplesPerFrame = mpeg1 ? 1152 : 576;
  const int padding = (p[2] >> 1) & 1;
  // Division rounds down before padding: 128000 bit/s at 44100 Hz gives 144 * 128000 / 44100 = 417
  // bytes, or 418 padded.
  h.bytes = size_t((mpeg1 ? 144 : 72) * h.bitrate / h.rate + padding);
  return true;
}

}  // namespace sound
