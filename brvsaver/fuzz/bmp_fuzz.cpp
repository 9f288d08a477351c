// The dialog's picture path: any bytes as a BMPLOGO or BMPBKGRD resource give a picture or the
// "Bitmap image is not valid" error, never a crash or an oversized allocation.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/Errors.h"
#include "forms/BmpDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    forms::bmp::Image image = forms::bmp::Decode(data, size);
    if (image.width < 0 || image.height < 0 || image.width > forms::bmp::kMaxDimension ||
        image.height > forms::bmp::kMaxDimension ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
      __builtin_trap();
  } catch (const brv::EInvalidGraphic& e) {
    if (std::strcmp(e.what(), "Bitmap image is not valid") != 0) __builtin_trap();
  }
  return 0;
}
