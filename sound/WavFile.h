// WAV files of the mixer's output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// A whole WAV file (RIFF, PCM, 44.1 kHz, 16-bit, stereo) of `samples` (interleaved left, right).
// May throw std::bad_alloc or std::length_error past 4 GB.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples);

}  // namespace sound
