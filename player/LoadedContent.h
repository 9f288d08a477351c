// What loadMovie and MovieClipLoader bring into a clip: a movie, or a JPEG, PNG or GIF image shown
// as a movie of one frame. Internal to the player.
#pragma once

#include <memory>
#include <string>

#include "player/Movie.h"

namespace player {

// The movie the bytes hold (an SWF file), or a movie of one frame showing the image they hold at
// depth 1, top left. Null for anything else, a damaged file or an image too large to decode.
// Throws nothing but std::bad_alloc; any byte string is safe.
std::shared_ptr<const Movie> LoadContent(const std::string& bytes);

}  // namespace player
