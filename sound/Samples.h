// Decoded sound: 16-bit samples, interleaved when stereo, at the rate the movie gave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

struct Samples {
  int rate = 44100;   // per channel; 5512 stands for 5512.5 Hz (a quarter of 11025)
  int channels = 1;   // 1 or 2
  std::vector<int16_t> data;
  // Frames the movie declared for the sound (DefineSound's SampleCount); 0 when unknown. An MP3
  // decoder may give a few less (its delay), so the sound's duration is taken from this.
  size_t declaredFrames = 0;

  size_t Frames() const { return channels > 0 ? data.size() / size_t(channels) : 0; }
};

// The output of the mixer and of every device we feed: 44.1 kHz, 16-bit, stereo.
constexpr int kOutputRate = 44100;

}  // namespace sound
