#include "player/Focus.h"

#include "player/script/Support.h"

namespace player {
namespace {

Value FocusValue(const std::shared_ptr<DisplayObject>& d) { return d ? Value::Display(d) : Value::Null(); }

bool IsButton(const DisplayObject& d) { return d.character != nullptr && d.character->button; }

// Shown on the stage: on it, and neither it nor a clip holding it hidden.
bool Shown(const DisplayObject& d) {
  if (!OnStage(d)) return false;
  int nesting = 0;
  for (const DisplayObject* o = &d; o != nullptr && nesting <= kMaxClipNesting; ++nesting) {
    if (!o->visible) return false;
    o = o->parent != nullptr ? o->parent->owner : nullptr;
  }
  return true;
}

void CallFocusHandler(Machine& m, const std::shared_ptr<DisplayObject>& d, const char* name, const Value& arg) {
  if (!d || d->vars == nullptr) return;
  try {
    std::vector<Value> args = {arg};
    Value handler = m.GetMember(Value::Display(d), name);
    if (handler.type == Value::Type::Object && handler.object->IsFunction()) m.Call(handler, Value::Display(d), args);
  } catch (const ScriptThrow& t) {
    ReportUncaught(m.ctx, t);
  } catch (const RecursionLimit&) {
  }
}

void TellSelectionListeners(Machine& m, const Value& before, const Value& after) {
  if (m.ctx.globals == nullptr) return;
  try {
    Value selection = m.GetMember(Value::Obj(m.ctx.globals), "Selection");
    if (selection.type != Value::Type::Object) return;
    std::vector<Value> args = {Value::String("onSetFocus"), before, after};
    m.CallMethod(selection, "broadcastMessage", args);
  } catch (const ScriptThrow& t) {
    ReportUncaught(m.ctx, t);
  } catch (const RecursionLimit&) {
  }
}

void QueueMethod(Context& ctx, const std::shared_ptr<DisplayObject>& d, const char* method) {
  if (!d || ctx.actionQueue.size() >= size_t(kMaxQueuedBlocks)) return;
  QueuedBlock call;
  call.target = d;
  call.method = method;
  ctx.actionQueue.push_back(std::move(call));
}

}  // namespace

bool HasButtonHandlers(Machine& m, const DisplayObject& d) {
  static const char* const kHandlers[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                          "onRollOut", "onDragOver", "onDragOut"};
  if (!d.clip || d.vars == nullptr) return false;
  const Value self = Value::Display(std::const_pointer_cast<DisplayObject>(d.shared_from_this()));
  // A handler member makes a button of the clip even while it is undefined.
  for (const char* name : kHandlers) {
    Value h;
    if (m.FindMember(d.vars, m.Key(name), self, h)) return true;
  }
  return false;
}

bool Focusable(Machine& m, const DisplayObject& d) {
  if (IsField(d) || IsButton(d)) return true;
  if (!d.clip) return false;
  const Value self = Value::Display(std::const_pointer_cast<DisplayObject>(d.shared_from_this()));
  if (ToBoolean(m.GetMember(self, "focusEnabled"), m.version)) return true;
  return HasButtonHandlers(m, d);
}

std::shared_ptr<DisplayObject> FocusHolder(Context& ctx) { return ctx.input.focus; }

void MoveFocus(Machine& m, const std::shared_ptr<DisplayObject>& d, bool shown) {
  Context& ctx = m.ctx;
  std::shared_ptr<DisplayObject> before = ctx.input.focus;
  if (d && IsField(*d)) {
    d->selectionBegin = 0;
    d->selectionEnd = int(d->Field()->text.size());
  }
  if (shown) {
    QueueMethod(ctx, ctx.input.highlighted.lock(), "onRollOut");
    ctx.input.highlighted.reset();
    if (d && !IsField(*d)) {
      QueueMethod(ctx, d, "onRollOver");
      ctx.input.highlighted = d;
    }
  }
  if (before == d) return;
  ctx.input.focus = d;
  CallFocusHandler(m, before, "onKillFocus", FocusValue(d));
  CallFocusHandler(m, d, "onSetFocus", FocusValue(before));
  TellSelectionListeners(m, FocusValue(before), FocusValue(d));
}

void ReleaseFocusWithin(Machine& m, const DisplayObject& leaving) {
  std::shared_ptr<DisplayObject> before = m.ctx.input.focus;
  int nesting = 0;
  for (const DisplayObject* o = before.get(); o != nullptr && nesting <= kMaxClipNesting; ++nesting) {
    if (o == &leaving) {
      m.ctx.input.focus.reset();
      TellSelectionListeners(m, FocusValue(before), Value::Null());
      return;
    }
    o = o->parent != nullptr ? o->parent->owner : nullptr;
  }
}

void DropLostFocus(Machine& m) {
  std::shared_ptr<DisplayObject> before = m.ctx.input.focus;
  if (!before || Shown(*before)) return;
  m.ctx.input.focus.reset();
  if (m.ctx.input.highlighted.lock() == before) m.ctx.input.highlighted.reset();
  if (OnStage(*before)) CallFocusHandler(m, before, "onKillFocus", Value::Null());
  TellSelectionListeners(m, FocusValue(before), Value::Null());
}

}  // namespace player
