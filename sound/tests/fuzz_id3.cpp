// The ID3 reader on any byte string: a tag at the start, one at the end, or none.
#include <cstddef>
#include <cstdint>

#include "sound/Id3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto frames = sound::ReadId3(data, size);
  size_t total = 0;
  for (const auto& f : frames) total += f.id.size() + f.text.size();
  return total > size * 4 + 1024 ? 1 : 0;  // never more text than the bytes allow
}
