// The built-in functions by number: ASnative(category, index) gives one, ASSetNative and
// ASSetNativeAccessor put them on an object under names of the script's choosing. The numbers
// are the original player's; a function taken by number behaves as the built-in it stands for
// even after a script replaced that built-in's member. Throws nothing beyond std::bad_alloc and
// what a script's valueOf throws while an argument is read.
#pragma once

#include "player/Script.h"

namespace player {

// Notes the numbered functions among those set up in `global` (call after every other built-in
// is there) and publishes ASnative, ASSetNative and ASSetNativeAccessor. Nothing happens when
// the heap is full.
void InitNativeTable(Context& ctx, Object& global);

}  // namespace player
