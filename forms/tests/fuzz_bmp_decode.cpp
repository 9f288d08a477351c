// Any byte string either decodes to a picture whose pixel count matches its size or raises the
// invalid-bitmap error; nothing else may happen.
#include <cstdlib>

#include "common/Errors.h"
#include "forms/BmpDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const forms::bmp::Image image = forms::bmp::Decode(data, size);
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) abort();
  } catch (const brv::EInvalidGraphic&) {
  }
  return 0;
}
