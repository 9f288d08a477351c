// Dragging a clip with the pointer (startDrag and stopDrag) and where it was dropped
// (_droptarget). Internal to the player; the calls throw nothing but std::bad_alloc.
#pragma once

#include <string>

#include "player/Script.h"

namespace player {

// The rectangle a dragged clip's registration point stays in, pixels of its parent.
struct DragLimits {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// `d` follows the pointer from now on, its centre on it when `lockCenter`, else keeping its
// distance; within `limits` when given. One clip at a time: a new drag ends the last.
void StartDrag(Machine& m, const std::shared_ptr<DisplayObject>& d, bool lockCenter, const DragLimits* limits);
// The dragged clip stays where it is; its _droptarget names what lies under the pointer.
void StopDrag(Machine& m);
// The pointer moved: the dragged clip follows it.
void FollowPointer(Machine& m);
// _droptarget of `d`: the slash path of what it was last dropped on or dragged over; "" for none.
std::string DropTargetOf(Context& ctx, const DisplayObject& d);

}  // namespace player
