#include "player/Input.h"

#include <cmath>

#include "player/Focus.h"
#include "player/Script.h"
#include "player/TabOrder.h"
#include "player/script/DisplayGeometry.h"

namespace player {
namespace {

// The clip event and the method a pointer or key change runs, and what Key or Mouse tells its
// listeners.
struct InputEventNames {
  uint32_t clipEvent;
  const char* method;    // run on every clip that has it (null: none)
  const char* source;    // "Key" or "Mouse"
  const char* listener;  // the listeners' method
};

constexpr InputEventNames kMouseMove{ClipEvent::kMouseMove, "onMouseMove", "Mouse", "onMouseMove"};
constexpr InputEventNames kMouseDown{ClipEvent::kMouseDown, "onMouseDown", "Mouse", "onMouseDown"};
constexpr InputEventNames kMouseUp{ClipEvent::kMouseUp, "onMouseUp", "Mouse", "onMouseUp"};
// Clips and buttons take onKeyDown and onKeyUp as methods only with the focus (DeliverKey).
constexpr InputEventNames kMouseWheel{0, nullptr, "Mouse", "onMouseWheel"};
constexpr InputEventNames kKeyDown{ClipEvent::kKeyDown, nullptr, "Key", "onKeyDown"};
constexpr InputEventNames kKeyUp{ClipEvent::kKeyUp, nullptr, "Key", "onKeyUp"};

// Queues the event's handlers of every clip on the stage, newest first (children before the
// clips that hold them), as a tick queues enterFrame.
void QueueClipHandlers(Context& ctx, const InputEventNames& event) {
  std::vector<Context::ClipEntry> walk = ctx.clips;
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    auto d = it->object.lock();
    if (!d || !d->clip || d->clip->serial != it->serial || !OnStage(*d) || Unloading(*d)) continue;
    if (d->character != nullptr && d->character->button) continue;  // buttons take no clip events
    if (ctx.actionQueue.size() >= size_t(kMaxQueuedBlocks)) return;
    if (d->clipEvents) {
      for (const auto& e : *d->clipEvents)
        if (e.events & event.clipEvent) ctx.actionQueue.push_back({d, e.actions});
    }
    if (event.method != nullptr && d->vars != nullptr) {
      QueuedBlock call;
      call.target = d;
      call.method = event.method;
      ctx.actionQueue.push_back(std::move(call));
    }
  }
}

// Calls the method of each listener that Key or Mouse holds, in the order they were added; the
// list is taken before the first call, so listeners added or removed meanwhile wait.
void NotifyListeners(Context& ctx, Clip& root, const InputEventNames& event, const std::vector<Value>& args = {}) {
  if (ctx.globals == nullptr || ctx.halted || ctx.actionBudget <= 0) return;
  try {
    Machine m(ctx, root);
    Value source = m.GetMember(Value::Obj(ctx.globals), event.source);
    Value list = m.GetMember(source, "_listeners");
    if (list.type != Value::Type::Object || !list.object->isArray) return;
    const std::vector<Value> listeners = list.object->elements;
    for (const Value& listener : listeners) {
      if (ctx.halted || ctx.actionBudget <= 0) return;
      try {
        Value handler = m.GetMember(listener, event.listener);
        std::vector<Value> given = args;
        if (handler.type == Value::Type::Object && handler.object->IsFunction()) m.Call(handler, listener, given);
      } catch (const ScriptThrow& t) {
        ReportUncaught(ctx, t);
      } catch (const RecursionLimit&) {
      }
    }
  } catch (const ScriptThrow& t) {
    ReportUncaught(ctx, t);
  } catch (const RecursionLimit&) {
  }
}

void Deliver(Context& ctx, Clip& root, const InputEventNames& event) {
  QueueClipHandlers(ctx, event);
  RunActionQueue(ctx);
  NotifyListeners(ctx, root, event);
  RunActionQueue(ctx);
}

// Whether a script gave the clip a button handler: it then takes presses and the pointer.
bool TakesPointer(Machine& m, const std::shared_ptr<DisplayObject>& d) {
  static const char* const kHandlers[] = {"onPress",     "onRelease",  "onReleaseOutside", "onRollOver",
                                          "onRollOut",   "onDragOver", "onDragOut"};
  if (!d->clip || d->vars == nullptr) return false;
  const Value self = Value::Display(d);
  for (const char* name : kHandlers) {
    Value h = m.GetMember(self, name);
    if (h.type == Value::Type::Object && h.object->IsFunction()) return true;
  }
  return false;
}

// The topmost clip with button handlers under the pointer (inside the box of what it shows);
// the clips inside such a clip are not looked at.
std::shared_ptr<DisplayObject> ClipUnderPointer(Machine& m, Clip& clip, int nesting) {
  if (nesting > kMaxClipNesting) return nullptr;
  for (auto it = clip.list.rbegin(); it != clip.list.rend(); ++it) {
    std::shared_ptr<DisplayObject> d = it->second;
    if (!d->clip || !d->visible) continue;
    if (TakesPointer(m, d)) {
      std::vector<Value> point = {Value::Number(m.ctx.input.x / 20), Value::Number(m.ctx.input.y / 20),
                                  Value::Bool(true)};
      Value hit;
      HitTest(m, *d, point, hit);
      if (hit.type == Value::Type::Boolean && hit.boolean) return d;
      continue;
    }
    if (auto inside = ClipUnderPointer(m, *d->clip, nesting + 1)) return inside;
  }
  return nullptr;
}

enum class Press { None, Down, Up };

constexpr int kTabKey = 9, kShiftKey = 16;

// The pointer's clip changed, or the button went down or up: rollOver, rollOut, press, release.
void UpdateButtons(Context& ctx, Clip& root, Press change) {
  if (ctx.halted || ctx.actionBudget <= 0) return;
  std::shared_ptr<DisplayObject> now;
  try {
    Machine m(ctx, root);
    now = ClipUnderPointer(m, root, 0);
  } catch (const ScriptThrow& t) {
    ReportUncaught(ctx, t);
  } catch (const RecursionLimit&) {
  }
  std::shared_ptr<DisplayObject> before = ctx.input.hovered.lock();
  std::shared_ptr<DisplayObject> pressed = ctx.input.pressed.lock();
  if (change == Press::None && now != before && !ctx.input.buttonDown) {
    QueueMethod(ctx, before, "onRollOut");
    QueueMethod(ctx, now, "onRollOver");
  }
  ctx.input.hovered = now;
  if (change == Press::Down && now) {
    ctx.input.pressed = now;
    QueueMethod(ctx, now, "onPress");
  } else if (change == Press::Up && pressed) {
    ctx.input.pressed.reset();
    QueueMethod(ctx, pressed, pressed == now ? "onRelease" : "onReleaseOutside");
  }
  RunActionQueue(ctx);
}

}  // namespace

void DeliverPointerMove(Context& ctx, Clip& root, double x, double y) {
  ctx.input.x = std::round(x);
  ctx.input.y = std::round(y);
  Deliver(ctx, root, kMouseMove);
  UpdateButtons(ctx, root, Press::None);
}

void DeliverPointerButton(Context& ctx, Clip& root, bool down) {
  ctx.input.buttonDown = down;
  Deliver(ctx, root, down ? kMouseDown : kMouseUp);
  if (down && !ctx.halted && ctx.actionBudget > 0) {
    try {
      Machine m(ctx, root);
      FocusOnClick(m, root);
    } catch (const ScriptThrow& t) {
      ReportUncaught(ctx, t);
    } catch (const RecursionLimit&) {
    }
  }
  UpdateButtons(ctx, root, down ? Press::Down : Press::Up);
}

void DeliverKey(Context& ctx, Clip& root, bool down, int code, int ascii) {
  const size_t index = size_t(code) & 255;
  if (down) {
    ctx.input.keysDown.set(index);
    ctx.input.lastCode = code & 255;
    ctx.input.lastAscii = ascii & 255;
  } else {
    ctx.input.keysDown.reset(index);
  }
  std::shared_ptr<DisplayObject> focus = FocusHolder(ctx);
  if (focus && focus->clip && OnStage(*focus)) QueueMethod(ctx, focus, down ? "onKeyDown" : "onKeyUp");
  Deliver(ctx, root, down ? kKeyDown : kKeyUp);
  if (down && code == kTabKey && !ctx.halted && ctx.actionBudget > 0) {
    try {
      Machine m(ctx, root);
      MoveFocusByTab(m, root, ctx.input.keysDown.test(kShiftKey));
    } catch (const ScriptThrow& t) {
      ReportUncaught(ctx, t);
    } catch (const RecursionLimit&) {
    }
    RunActionQueue(ctx);
  }
}

void DeliverWheel(Context& ctx, Clip& root, double lines) {
  NotifyListeners(ctx, root, kMouseWheel, {Value::Number(lines)});
  RunActionQueue(ctx);
}

void PointerIn(const DisplayObject& d, double& x, double& y) {
  const render::Matrix m = StageMatrixOf(d);
  const double det = m.a * m.d - m.b * m.c;
  if (!std::isfinite(det) || det == 0) {
    // A clip scaled to nothing: the original player gives the stage point shrunk by a twentieth.
    x = d.ctx->input.x / 20 / 20;
    y = d.ctx->input.y / 20 / 20;
    return;
  }
  // The original player takes the clip's place on the stage in whole pixels here.
  const double gx = d.ctx->input.x - std::floor(m.tx / 20 + 0.5) * 20;
  const double gy = d.ctx->input.y - std::floor(m.ty / 20 + 0.5) * 20;
  // Whole twips, as the original player gives points.
  x = std::round((m.d * gx - m.c * gy) / det) / 20;
  y = std::round((-m.b * gx + m.a * gy) / det) / 20;
}

}  // namespace player
