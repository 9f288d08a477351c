// The SWF ADPCM codec (2 to 5 bits a sample, packets of 4096 samples a channel). Our own decoder:
// no Debian library decodes this variant outside ffmpeg, which is far too large to carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// Appends the samples of `size` bytes of ADPCM data (its 2-bit code-size field first) to `out`,
// interleaved for two channels, stopping after `maxFrames` frames. Never throws on bad data:
// decodes what is whole and ignores the rest. May throw std::bad_alloc.
void DecodeAdpcm(const uint8_t* data, size_t size, int channels, size_t maxFrames, std::vector<int16_t>& out);

}  // namespace sound
