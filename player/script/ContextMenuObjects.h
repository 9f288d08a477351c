// ContextMenu and ContextMenuItem: the menu a movie may give its clips, kept as plain members (a
// screensaver shows no context menu, so nothing here reaches the screen). Internal to the
// interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Publishes ContextMenu and ContextMenuItem in `global`. On a full heap it leaves out what it
// cannot make; it throws nothing but std::bad_alloc.
void InitContextMenuObjects(Context& ctx, Object& global);

}  // namespace player
