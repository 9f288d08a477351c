// Where movie frames fall on the 44.1 kHz audio clock.
#pragma once

#include <cstdint>

#include "sound/Samples.h"

namespace sound {

// Audio frames from the start until `frames` movie frames have shown at `frameRate` (> 0):
// frame n (1-based) sounds from AudioFramesThrough(n - 1) to AudioFramesThrough(n).
inline uint64_t AudioFramesThrough(double frameRate, uint64_t frames) {
  return uint64_t(double(frames) * kOutputRate / frameRate);
}

}  // namespace sound
