// Converts SWF shape records into fill and stroke paths with the two-sided fill model: each edge
// borders fill style 0 on one side and fill style 1 on the other; the edges of each style are
// gathered, oriented alike, and joined into closed contours.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "player/Movie.h"
#include "swf/Shape.h"

namespace player {

using BitmapLookup = std::function<std::shared_ptr<const render::Image>(uint16_t id)>;

ShapeGeometry BuildShape(const std::vector<swf::StyleGroup>& groups, const std::vector<swf::ShapeRecord>& records,
                         bool nonZero, const BitmapLookup& bitmaps);

// The outline of a glyph: every edge that borders a fill, as one path (drawn non-zero).
render::Path BuildGlyph(const std::vector<swf::ShapeRecord>& records);

// The morph shape at ratio t (0 = start, 1 = end).
ShapeGeometry BuildMorph(const swf::MorphShape& morph, double t, const BitmapLookup& bitmaps);

render::Matrix ToRender(const swf::Matrix& m);
render::Rgba ToRender(const swf::Rgba& c);

}  // namespace player
