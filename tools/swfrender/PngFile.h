// PNG files of rendered frames.
#pragma once

#include <string>

#include "render/Renderer.h"

namespace swfrender {

// Writes `image` (premultiplied) as an RGBA PNG with straight alpha. Throws std::runtime_error
// naming the file when it cannot be written; no partial file is left (see WriteWholeFile).
void WritePng(const std::string& path, const render::Image& image);

}  // namespace swfrender
