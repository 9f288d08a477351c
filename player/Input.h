// Input reaching the movie: the pointer and the keys, handed to the clips' event handlers and to
// the Key and Mouse listeners as the original player handed them. Internal to the player; the
// calls throw nothing but std::bad_alloc (scripts' own errors end those scripts only).
#pragma once

#include "player/Clip.h"

namespace player {

// The pointer moved to (x, y), stage twips; then the mouseMove handlers run.
void DeliverPointerMove(Context& ctx, Clip& root, double x, double y);
// The main button went down or up at the pointer; then the mouseDown or mouseUp handlers run.
void DeliverPointerButton(Context& ctx, Clip& root, bool down);
// A key went down or up (its key code and the character it types, 0 for none); then the
// keyDown or keyUp handlers run.
void DeliverKey(Context& ctx, Clip& root, bool down, int code, int ascii);
// The player's window lost the keyboard: the shown focus is rolled out and the focus dropped.
void DeliverWindowFocusLost(Context& ctx, Clip& root);
// The wheel turned by `lines`: Mouse's listeners get onMouseWheel(lines).
void DeliverWheel(Context& ctx, Clip& root, double lines);
// Where the pointer is in `d`'s own coordinates, pixels (_xmouse, _ymouse).
void PointerIn(const DisplayObject& d, double& x, double& y);

}  // namespace player
