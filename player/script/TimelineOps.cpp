// Timeline actions: frame moves, tellTarget, call(frame), clips made and removed, trace.
#include <algorithm>
#include <cmath>

#include "player/Sounds.h"
#include "player/script/Executor.h"
#include "player/script/LoadVarsObject.h"

namespace player {

using swf::ActionCode;
using swf::ActionRecord;

const std::vector<OpEntry>& TimelineOps() {
  static const std::vector<OpEntry> ops = {
      {ActionCode::NextFrame, &Executor::OpTimelineMove},
      {ActionCode::PreviousFrame, &Executor::OpTimelineMove},
      {ActionCode::Play, &Executor::OpTimelineMove},
      {ActionCode::Stop, &Executor::OpTimelineMove},
      {ActionCode::StopSounds, &Executor::OpStopSounds},
      {ActionCode::GotoFrame, &Executor::OpGotoFrame},
      {ActionCode::GotoLabel, &Executor::OpGotoLabel},
      {ActionCode::GotoFrame2, &Executor::OpGotoFrame2},
      {ActionCode::SetTarget, &Executor::OpSetTarget},
      {ActionCode::SetTarget2, &Executor::OpSetTarget2},
      {ActionCode::WaitForFrame, &Executor::OpWaitForFrame},
      {ActionCode::WaitForFrame2, &Executor::OpWaitForFrame2},
      {ActionCode::Trace, &Executor::OpTrace},
      {ActionCode::Call, &Executor::OpCall},
      {ActionCode::GetUrl2, &Executor::OpGetUrl2},
      {ActionCode::CloneSprite, &Executor::OpCloneSprite},
      {ActionCode::RemoveSprite, &Executor::OpRemoveSprite},
      {ActionCode::StartDrag, &Executor::OpStartDrag},
  };
  return ops;
}

void Executor::Nav(TimelineAction::Kind kind, int frame, std::string label, bool play) {
  DisplayObject* t = Target();
  if (lostTarget_ || t == nullptr || !t->clip) return;
  TimelineAction a;
  a.kind = kind;
  a.frame = frame;
  a.label = std::move(label);
  a.play = play;
  m_.Navigate(*t, a);
}

// gotoAndPlay/gotoAndStop with a computed frame: a number (1-based), a label, or "target:frame".
void Executor::Goto(const Value& frame, bool play, double bias) {
  if (frame.type == Value::Type::String) {
    std::string s = frame.string;
    DisplayObject* t = Target();
    size_t colon = s.rfind(':');
    if (colon != std::string::npos) {
      t = ResolvePath(s.substr(0, colon));
      s = s.substr(colon + 1);
    }
    if (t == nullptr || !t->clip || lostTarget_) return;
    TimelineAction a;
    a.play = play;
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    if (!s.empty() && end != nullptr && *end == '\0') {
      a.kind = TimelineAction::Kind::GotoFrame;
      double f = double(n) + bias - 1;
      a.frame = f < -1 ? -1 : f > 1e6 ? 1000000 : int(f);
    } else {
      a.kind = TimelineAction::Kind::GotoLabel;
      a.label = s;
    }
    m_.Navigate(*t, a);
    return;
  }
  double n = m_.Num(frame);
  if (!std::isfinite(n)) return;
  double f = std::floor(n) + bias - 1;
  Nav(TimelineAction::Kind::GotoFrame, f < -1 ? -1 : f > 1e6 ? 1000000 : int(f), {}, play);
}

void Executor::CallFrame(const Value& frame) {
  DisplayObject* t = Target();
  std::string s = m_.Str(frame);
  size_t colon = s.rfind(':');
  if (colon != std::string::npos) {
    t = ResolvePath(s.substr(0, colon));
    s = s.substr(colon + 1);
  }
  if (t == nullptr || !t->clip || lostTarget_) return;
  Clip& clip = *t->clip;
  int index = -1;
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  if (!s.empty() && *end == '\0') {
    index = n >= 1 && n <= clip.Total() ? int(n - 1) : -1;
  } else {
    auto it = clip.timeline.labels.find(Lower(s));
    if (it != clip.timeline.labels.end()) index = it->second;
  }
  if (index < 0 || size_t(index) >= clip.timeline.frames.size()) return;
  auto hold = Hold(t);
  for (const auto& block : clip.timeline.frames[size_t(index)].actions) RunBlock(clip, block);
}

void Executor::OpTimelineMove(const ActionRecord& r) {
  switch (r.code) {
    case ActionCode::NextFrame: Nav(TimelineAction::Kind::NextFrame); break;
    case ActionCode::PreviousFrame: Nav(TimelineAction::Kind::PrevFrame); break;
    case ActionCode::Play: Nav(TimelineAction::Kind::Play); break;
    default: Nav(TimelineAction::Kind::Stop); break;
  }
}

void Executor::OpStopSounds(const ActionRecord&) { StopAllSounds(m_.ctx); }

void Executor::OpGotoFrame(const ActionRecord& r) { Nav(TimelineAction::Kind::GotoFrame, r.Body().U16()); }
void Executor::OpGotoLabel(const ActionRecord& r) { Nav(TimelineAction::Kind::GotoLabel, 0, r.Body().String()); }

void Executor::OpGotoFrame2(const ActionRecord& r) {
  swf::Reader body = r.Body();
  uint8_t flags = body.U8();
  double bias = (flags & 2) ? body.U16() : 0;
  Goto(Pop(), flags & 1, bias);
}

void Executor::OpSetTarget(const ActionRecord& r) {
  std::string path = r.Body().String();
  if (path.empty()) {
    act_.target = base_;
    lostTarget_ = false;
    return;
  }
  auto t = Hold(ResolvePathFromBase(path));
  lostTarget_ = !t;
  act_.target = t ? t : base_;
}

void Executor::OpSetTarget2(const ActionRecord&) {
  Value v = Pop();
  std::shared_ptr<DisplayObject> t;
  if (v.type == Value::Type::Display) {
    t = v.Target();
  } else {
    std::string path = m_.Str(v);
    if (path.empty()) {
      act_.target = base_;
      lostTarget_ = false;
      return;
    }
    t = Hold(ResolvePathFromBase(path));
  }
  lostTarget_ = !t;
  act_.target = t ? t : base_;
}

// Every frame is there: waiting skips nothing.
void Executor::OpWaitForFrame(const ActionRecord&) {}
void Executor::OpWaitForFrame2(const ActionRecord&) { Pop(); }

// undefined prints as "undefined" in every version.
void Executor::OpTrace(const ActionRecord&) {
  Value v = Pop();
  if (!ctx_.trace) return;
  std::string text;
  // A toString that throws still leaves a line: the object's plain name, before the throw goes on.
  try {
    text = v.IsUndefined() ? std::string("undefined") : m_.Str(v);
  } catch (const ScriptThrow&) {
    ctx_.trace("[type Object]");
    throw;
  }
  // Before SWF 6 strings are single bytes of the Latin-1 family: out they go as UTF-8.
  if (m_.version < 6) text = Latin1ToUtf8(text);
  // A carriage return ends a line of the output too.
  std::replace(text.begin(), text.end(), '\r', '\n');
  ctx_.trace(text);
}

void Executor::OpCall(const ActionRecord&) { CallFrame(Pop()); }

// getURL, loadMovie, loadVariables: only loadVariables of a file beside the movie does anything
// (nothing reaches the network; movies are not loaded into others).
void Executor::OpGetUrl2(const ActionRecord& r) {
  Value target = Pop();
  Value url = Pop();
  constexpr uint8_t kLoadVariables = 0x40;
  if (r.length < 1 || !(r.body[0] & kLoadVariables)) return;
  auto clip = target.type == Value::Type::Display ? target.Target() : Hold(ResolvePath(m_.Str(target)));
  if (clip && clip->clip) RequestLoad(m_, Value::Display(clip), m_.Str(url), true);
}

// duplicateMovieClip(target, name, depth)
void Executor::OpCloneSprite(const ActionRecord&) {
  Value depth = Pop();
  Value name = Pop();
  Value source = Pop();
  auto d = source.type == Value::Type::Display ? source.Target() : Hold(ResolvePath(m_.Str(source)));
  std::vector<Value> args{name, depth};
  Value out;
  if (d) CallDisplayMethod(m_, *d, "duplicateMovieClip", args, out);
}

void Executor::OpRemoveSprite(const ActionRecord&) {
  Value v = Pop();
  auto d = v.type == Value::Type::Display ? v.Target() : Hold(ResolvePath(m_.Str(v)));
  std::vector<Value> none;
  Value out;
  if (d) CallDisplayMethod(m_, *d, "removeMovieClip", none, out);
}

void Executor::OpStartDrag(const ActionRecord&) {
  Pop();
  Pop();
  if (ToBoolean(Pop(), m_.version)) {
    for (int i = 0; i < 4; ++i) Pop();
  }
}

}  // namespace player
