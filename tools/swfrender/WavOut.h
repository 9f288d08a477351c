// WAV files of a movie's sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swfrender {

// Writes 44.1 kHz 16-bit stereo `samples` as a WAV file. Throws std::runtime_error naming the file
// when it cannot be written; no partial file is left (see WriteWholeFile).
void WriteWav(const std::string& path, const std::vector<int16_t>& samples);

}  // namespace swfrender
