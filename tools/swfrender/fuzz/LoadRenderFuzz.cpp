// libFuzzer target: any byte string as a movie, loaded, played a few frames and drawn small.
#include <cstddef>
#include <cstdint>

#include "FrameRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swfrender::FrameRequest request;
  request.width = 64;
  request.height = 48;
  // The last byte picks how far to play, so timelines and frame actions get exercised too.
  request.frame = size > 0 ? 1 + data[size - 1] % 8 : 1;
  try {
    swfrender::RenderFrame(data, size, request);
  } catch (const swfrender::MovieError&) {
    // Not a movie at all: the clean refusal is the expected outcome.
  }
  return 0;
}
