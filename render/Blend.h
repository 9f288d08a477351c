// Compositing one premultiplied layer pixel onto the pixel below it under a blend mode.
#pragma once

#include <cstdint>

#include "render/Renderer.h"

namespace render {

// `src` is the layer's pixel, `dst` the one beneath; returns the new pixel beneath. Modes without
// a rule of their own (Normal, Layer) are source-over.
uint32_t BlendPixel(BlendMode mode, uint32_t src, uint32_t dst);

}  // namespace render
