// flash.filters: BitmapFilter and its kinds (BevelFilter, BlurFilter, ColorMatrixFilter,
// ConvolutionFilter, DisplacementMapFilter, DropShadowFilter, GlowFilter, GradientBevelFilter,
// GradientGlowFilter) as script objects whose members read and write native settings, and the
// `filters` of clips, kept as the placed filters the renderer draws. Internal to the interpreter.
#pragma once

#include <vector>

#include "player/Script.h"
#include "swf/Place.h"

namespace player {

// Makes the classes and publishes them in `filters` (the flash.filters package object). On a full
// heap it leaves out what it cannot make; it throws nothing but std::bad_alloc.
void InitFilterObjects(Context& ctx, Object& filters);
// clip.filters: a new array of new filter objects, one per filter of `placed` (undefined on a full
// heap).
Value FilterArray(Machine& m, const std::vector<swf::Filter>& placed);
// The filters of a script array as placed filters; members that are not filters, and kinds that a
// placed list cannot hold (displacement maps), are left out. False when `v` is no object (nothing
// changes then).
bool ReadFilterArray(Machine& m, const Value& v, std::vector<swf::Filter>& placed);

}  // namespace player
