/*
 * Builds a WAV file in memory: a 44-byte header, then the samples, each number appended low byte
 * first whatever the machine's own byte order.
 */
#include "sound/WavFile.h"

#include <stdexcept>

#include "sound/Samples.h"

namespace sound {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples) {
  // The header's sizes are 32-bit, so this check comes before the cast and keeps 36 + dataBytes
  // from wrapping.
  if (samples.size() > (0xffffffffull - 44) / 2) throw std::length_error("sound too long for a WAV file");
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts what follows this field: 4 + 24 + 8 header bytes, then the samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 2);
  Put32(out, kOutputRate);
  Put32(out, kOutputRate * 4);
  Put16(out, 4);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, uint16_t(s));
  return out;
}

}  // namespace sound
