// Any byte string as a file that loadMovie or MovieClipLoader read beside the movie: the movie or
// image it holds, played a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/LoadedContent.h"
#include "player/Player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto movie = player::LoadContent(std::string(reinterpret_cast<const char*>(data), size));
  if (!movie) return 0;
  player::Player p(movie);
  for (int i = 0; i < 3; ++i) p.Advance();
  return 0;
}
