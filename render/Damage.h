// What differs between two frames: from the calls of the previous frame and of the next, the
// device pixels whose colour may change, as a few disjoint rectangles. Drawing the next frame's
// calls only inside them, over the previous frame's pixels, gives the next frame exactly.
#pragma once

#include <vector>

#include "render/DrawList.h"

namespace render {

// Rectangles inside `target`, pairwise disjoint, covering every pixel that a call found in one
// frame and not in the other may paint. Calls match when their keys match, in order. The whole
// target when either frame needs to be drawn whole (DrawList::needsWholeFrame). Empty when the
// frames draw the same. Throws only std::bad_alloc.
std::vector<PixelRect> ChangedRegion(const DrawList& before, const DrawList& after, const PixelRect& target);

// Adds `r` (clipped to `target`) to the disjoint rectangles of `region`, joining those it overlaps
// or nearly touches, and keeping at most a handful by joining the cheapest pairs.
void AddToRegion(std::vector<PixelRect>& region, const PixelRect& r, const PixelRect& target);

}  // namespace render
