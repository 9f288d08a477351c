#include "player/Drag.h"

#include <algorithm>
#include <cmath>

#include "player/Bounds.h"
#include "player/Input.h"
#include "player/script/DisplayGeometry.h"
#include "player/script/Support.h"

namespace player {
namespace {

bool Within(const DisplayObject& d, const DisplayObject& ancestor) {
  int nesting = 0;
  for (const DisplayObject* o = &d; o != nullptr && nesting <= kMaxClipNesting; ++nesting) {
    if (o == &ancestor) return true;
    o = o->parent != nullptr ? o->parent->owner : nullptr;
  }
  return false;
}

bool Under(const DisplayObject& d, double x, double y) {
  Bounds b;
  AddBounds(d, StageMatrixOf(d), b);
  return !b.empty && x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
}

// The topmost object under the stage point (twips) that is not `skip` nor in it: a clip for what
// its own shapes show, a button or text field for itself.
const DisplayObject* DropUnder(Context& ctx, Clip& clip, const DisplayObject& skip, double x, double y, int nesting) {
  if (nesting > kMaxClipNesting) return nullptr;
  ctx.Charge(clip.list.size());
  for (auto it = clip.list.rbegin(); it != clip.list.rend(); ++it) {
    const std::shared_ptr<DisplayObject>& d = it->second;
    if (!d || !d->visible || d.get() == &skip) continue;
    const bool button = d->character != nullptr && d->character->button;
    if (d->clip && !button) {
      if (const DisplayObject* inside = DropUnder(ctx, *d->clip, skip, x, y, nesting + 1)) return inside;
      if (d->drawing && Under(*d, x, y)) return d.get();
      continue;
    }
    if (Under(*d, x, y)) return d->clip || IsField(*d) ? d.get() : clip.owner;
  }
  return nullptr;
}

// The parent's pixels the pointer is at.
bool PointerInParent(const DisplayObject& d, double& x, double& y) {
  if (d.parent == nullptr || d.parent->owner == nullptr) return false;
  PointerIn(*d.parent->owner, x, y);
  return std::isfinite(x) && std::isfinite(y);
}

void UpdateDropTarget(Context& ctx, const DisplayObject& dragged) {
  const DisplayObject* root = ctx.stage;
  const DisplayObject* under = nullptr;
  if (root != nullptr && root->clip) under = DropUnder(ctx, *root->clip, dragged, ctx.input.x, ctx.input.y, 0);
  if (under != nullptr && (under == root || Within(*under, dragged))) under = nullptr;
  ctx.input.dropped = std::const_pointer_cast<DisplayObject>(dragged.shared_from_this());
  ctx.input.dropTarget = under != nullptr ? TargetPath(*under, false) : "";
}

}  // namespace

void StartDrag(Machine& m, const std::shared_ptr<DisplayObject>& d, bool lockCenter, const DragLimits* limits) {
  InputState& input = m.ctx.input;
  input.drag = {};
  if (!d || !d->clip || d->parent == nullptr) return;
  input.drag.clip = d;
  input.drag.lockCenter = lockCenter;
  if (limits != nullptr) {
    input.drag.limited = true;
    input.drag.left = std::min(limits->left, limits->right);
    input.drag.right = std::max(limits->left, limits->right);
    input.drag.top = std::min(limits->top, limits->bottom);
    input.drag.bottom = std::max(limits->top, limits->bottom);
  }
  double px = 0, py = 0;
  if (!lockCenter && PointerInParent(*d, px, py)) {
    Value x, y;
    GetDisplayProperty(m, *d, "_x", x);
    GetDisplayProperty(m, *d, "_y", y);
    input.drag.offsetX = m.Num(x) - px;
    input.drag.offsetY = m.Num(y) - py;
  }
  FollowPointer(m);
}

void FollowPointer(Machine& m) {
  InputState& input = m.ctx.input;
  std::shared_ptr<DisplayObject> d = input.drag.clip.lock();
  if (!d || !OnStage(*d)) return;
  double x = 0, y = 0;
  if (!PointerInParent(*d, x, y)) return;
  x += input.drag.offsetX;
  y += input.drag.offsetY;
  if (input.drag.limited) {
    x = std::clamp(x, input.drag.left, input.drag.right);
    y = std::clamp(y, input.drag.top, input.drag.bottom);
  }
  SetDisplayProperty(m, *d, "_x", Value::Number(x));
  SetDisplayProperty(m, *d, "_y", Value::Number(y));
  UpdateDropTarget(m.ctx, *d);
}

void StopDrag(Machine& m) {
  std::shared_ptr<DisplayObject> d = m.ctx.input.drag.clip.lock();
  if (d && OnStage(*d)) UpdateDropTarget(m.ctx, *d);
  m.ctx.input.drag = {};
}

std::string DropTargetOf(Context& ctx, const DisplayObject& d) {
  return ctx.input.dropped.lock().get() == &d ? ctx.input.dropTarget : "";
}

}  // namespace player
