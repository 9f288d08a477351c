/*
 * Turns pointer and key transitions into queued script work and tests whether a point falls on a
 * button. Each transition is a constant pairing button bits, a clip event bit and a method name,
 * and QueueButtonEvent matches those against what the object carries. Action blocks go to the
 * context's queue in the order found, with the method queued after them. Key presses take another
 * path: a search down the clip tree that stops at the first button holding the key.
 */
#include "player/Buttons.h"

#include <cmath>

#include "player/Bounds.h"
#include "player/Movie.h"
#include "player/ShapeBuilder.h"
#include "player/script/DisplayGeometry.h"
#include "swf/Button.h"

namespace player {

const ButtonEvent kRollOverEvent{swf::kIdleToOverUp, ClipEvent::kRollOver, "onRollOver"};
const ButtonEvent kRollOutEvent{swf::kOverUpToIdle, ClipEvent::kRollOut, "onRollOut"};
const ButtonEvent kPressEvent{swf::kOverUpToOverDown, ClipEvent::kPress, "onPress"};
const ButtonEvent kReleaseEvent{swf::kOverDownToOverUp, ClipEvent::kRelease, "onRelease"};
const ButtonEvent kReleaseOutsideEvent{swf::kOutDownToIdle, ClipEvent::kReleaseOutside, "onReleaseOutside"};
// Two transitions share this event, so an action with either bit, or both, is queued once.
const ButtonEvent kDragOverEvent{swf::kOutDownToOverDown | swf::kIdleToOverDown, ClipEvent::kDragOver, "onDragOver"};
const ButtonEvent kDragOutEvent{swf::kOverDownToOutDown | swf::kOverDownToIdle, ClipEvent::kDragOut, "onDragOut"};

namespace {

const ButtonBehaviour* BehaviourOf(const DisplayObject& d) {
  return d.character != nullptr && d.character->button ? d.character->behaviour.get() : nullptr;
}

void QueueBlock(Context& ctx, const std::shared_ptr<DisplayObject>& timeline, const ActionBlock& block) {
  // A full queue drops the new block silently and keeps the earlier ones.
  if (ctx.actionQueue.size() >= size_t(kMaxQueuedBlocks)) return;
  QueuedBlock work;
  work.target = timeline;
  work.block = block;
  ctx.actionQueue.push_back(std::move(work));
}

std::shared_ptr<DisplayObject> TimelineOf(const DisplayObject& button) {
  // The result is also null when no shared_ptr holds the owner any longer.
  if (button.parent == nullptr || button.parent->owner == nullptr) return nullptr;
  return button.parent->owner->weak_from_this().lock();
}

// Walks each list from its last entry back, entering a nested clip before the entries below it.
// The root is level 0, so clips at level kMaxClipNesting are still searched.
std::shared_ptr<DisplayObject> FindKeyPress(Context& ctx, Clip& clip, uint8_t key, int nesting, ActionBlock& found) {
  if (nesting > kMaxClipNesting) return nullptr;
  ctx.Charge(clip.list.size());
  for (auto it = clip.list.rbegin(); it != clip.list.rend(); ++it) {
    const std::shared_ptr<DisplayObject>& d = it->second;
    if (!d) continue;
    if (const ButtonBehaviour* behaviour = BehaviourOf(*d)) {
      for (const ButtonBehaviour::Action& a : behaviour->actions)
        if (a.keyCode == key) {
          found = a.actions;
          return d;
        }
      // A button without the key is passed over, and its own content is not searched.
      continue;
    }
    if (d->clip)
      if (auto inside = FindKeyPress(ctx, *d->clip, key, nesting + 1, found)) return inside;
  }
  return nullptr;
}

}  // namespace

bool IsButtonInstance(const DisplayObject& d) { return d.character != nullptr && d.character->button; }

bool ButtonHit(const DisplayObject& d, double x, double y) {
  const ButtonBehaviour* behaviour = BehaviourOf(d);
  if (behaviour == nullptr || d.ctx == nullptr || d.ctx->movie == nullptr) return false;
  const render::Matrix stage = StageMatrixOf(d);
  for (const ButtonBehaviour::HitShape& shape : behaviour->hitArea) {
    const Character* c = d.ctx->movie->Find(shape.characterId);
    if (c == nullptr) continue;
    const render::Matrix m = stage * ToRender(shape.matrix);
    const double det = m.a * m.d - m.b * m.c;
    // A shape scaled to zero has no inverse, so it can't be hit.
    if (!std::isfinite(det) || det == 0) continue;
    const double gx = x - m.tx, gy = y - m.ty;
    // Inverts the matrix to bring the point into the shape's own space, where its bounding box,
    // edges included, decides. With a = d = 2, b = c = 0 and tx = 100, x = 140 gives gx = 40, det
    // = 4 and lx = 20.
    const double lx = (m.d * gx - m.c * gy) / det, ly = (-m.b * gx + m.a * gy) / det;
    const swf::Rect& b = c->bounds;
    if (lx >= b.xMin && lx <= b.xMax && ly >= b.yMin && ly <= b.yMax) return true;
  }
  return false;
}

bool HasButtonClipEvents(const DisplayObject& d) {
  if (!d.clipEvents) return false;
  for (const ClipEvent& e : *d.clipEvents)
    if (e.events & ClipEvent::kButtonEvents) return true;
  return false;
}

void QueueButtonEvent(Context& ctx, const std::shared_ptr<DisplayObject>& d, const ButtonEvent& event) {
  if (!d) return;
  if (d->clipEvents && !IsButtonInstance(*d)) {
    for (const ClipEvent& e : *d->clipEvents)
      if (e.events & event.clipEvent) QueueBlock(ctx, d, e.actions);
  }
  if (const ButtonBehaviour* behaviour = BehaviourOf(*d)) {
    if (auto timeline = TimelineOf(*d))
      for (const ButtonBehaviour::Action& a : behaviour->actions)
        if (a.transitions & event.transitions) QueueBlock(ctx, timeline, a.actions);
  }
  QueueMethod(ctx, d, event.method);
}

bool QueueKeyPress(Context& ctx, Clip& root, uint8_t key) {
  // Zero would otherwise match an action whose keyCode is zero.
  if (key == 0) return false;
  ActionBlock found;
  std::shared_ptr<DisplayObject> button = FindKeyPress(ctx, root, key, 0, found);
  if (!button) return false;
  // The key counts as handled even if the button has no timeline to run on.
  if (auto timeline = TimelineOf(*button)) QueueBlock(ctx, timeline, found);
  return true;
}

}  // namespace player
