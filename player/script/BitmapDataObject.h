// flash.display.BitmapData: script-made bitmaps, their pixels in player/BitmapPixels.h. Internal
// to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Makes BitmapData and its prototype and publishes it in `display` (the flash.display package
// object). On a full heap it leaves out what it cannot make; it throws nothing but std::bad_alloc.
void InitBitmapData(Context& ctx, Object& display);

}  // namespace player
