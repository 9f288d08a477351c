// libFuzzer target: the container and its decompressors. The first byte picks the signature (plain,
// zlib or LZMA), so every input reaches a decoder; the rest is the file after the signature.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/Container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char kSignatures[3][3] = {{'F', 'W', 'S'}, {'C', 'W', 'S'}, {'Z', 'W', 'S'}};
  std::vector<uint8_t> movie(kSignatures[data[0] % 3], kSignatures[data[0] % 3] + 3);
  movie.insert(movie.end(), data + 1, data + size);
  if (auto c = swf::OpenContainer(movie.data(), movie.size())) {
    if (c->tags.size() > swf::kMaxBodySize) __builtin_trap();
  }
  return 0;
}
