#include "player/Script.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "player/Sounds.h"
#include "player/Text.h"
#include "swf/Reader.h"

namespace player {
namespace {

constexpr size_t kMaxStack = 10000;
constexpr size_t kMaxArgs = 256;
constexpr int kMaxProtoChain = 32;
constexpr size_t kMaxElements = 100000;

// A GetProperty/SetProperty index; -1 for what names no property.
int PropertyIndex(double n) { return n >= 0 && n < 64 ? int(n) : -1; }

std::shared_ptr<DisplayObject> Hold(DisplayObject* d) {
  return d != nullptr ? d->weak_from_this().lock() : nullptr;
}

// A script ran out of what it may use in this tick: the rest of the tick runs no more actions.
struct OutOfBudget {};

class Executor {
 public:
  Executor(Machine& m, const ActionBlock& block, size_t begin, size_t end, Activation& act)
      : m_(m), ctx_(m.ctx), block_(block), data_(block->data()), begin_(begin), end_(end), act_(act),
        base_(act.target) {}

  Value Execute();

 private:
  Value Pop() {
    if (stack_.empty()) return Value();
    Value v = std::move(stack_.back());
    stack_.pop_back();
    return v;
  }
  void Push(Value v) {
    if (v.type == Value::Type::String) {
      if (v.string.size() > ctx_.stringBudget) throw OutOfBudget();
      ctx_.stringBudget -= v.string.size();
    }
    if (stack_.size() >= kMaxStack) throw OutOfBudget();
    stack_.push_back(std::move(v));
  }
  void PushBool(bool b) { Push(m_.version >= 5 ? Value::Bool(b) : Value::Number(b ? 1 : 0)); }
  std::vector<Value> PopArgs() {
    double n = m_.Num(Pop());
    std::vector<Value> args;
    if (!(n > 0)) return args;
    size_t count = n > double(kMaxArgs) ? kMaxArgs : size_t(n);
    for (size_t i = 0; i < count; ++i) args.push_back(Pop());
    return args;
  }
  DisplayObject* Target() const { return act_.target ? act_.target.get() : base_.get(); }

  DisplayObject* ResolvePath(const std::string& path);
  // tellTarget paths start from the timeline the code began on.
  DisplayObject* ResolvePathFromBase(const std::string& path) {
    if (!base_ || !base_->clip) return nullptr;
    return base_->clip->Resolve(path);
  }
  Value GetVariable(const std::string& name);
  Value GetPlain(const std::string& name);
  void SetVariable(const std::string& name, Value v);
  void DefineLocal(const std::string& name, Value v);
  void Goto(const Value& frame, bool play, double bias);
  void Nav(TimelineAction::Kind kind, int frame = 0, std::string label = {}, bool play = false);
  void DefineFunction(uint8_t code, swf::Reader& body, size_t& pc);
  // call(frame): runs that frame's actions without going there.
  void CallFrame(const Value& frame);
  Value Construct(const Value& ctor, const std::string& name, std::vector<Value>& args);

  Machine& m_;
  Context& ctx_;
  ActionBlock block_;  // held: functions defined here point into it
  const uint8_t* data_;
  size_t begin_, end_;
  Activation& act_;
  std::shared_ptr<DisplayObject> base_;  // the timeline before any tellTarget
  bool lostTarget_ = false;              // tellTarget named nothing: timeline moves go nowhere
  std::vector<Value> stack_;
  // with (object) { ... }: the objects whose members names find first, and where their bodies
  // begin and end.
  struct With {
    size_t begin, end;
    Value object;
  };
  std::vector<With> withs_;
  // The member `name` of a with-object, innermost first; null when none has it.
  const With* WithHaving(const std::string& name);
};

DisplayObject* Executor::ResolvePath(const std::string& path) {
  DisplayObject* t = Target();
  if (t == nullptr) return nullptr;
  if (path.empty()) return t;
  if (!t->clip) {
    // A text field has no children; a path from it starts at its parent.
    if (t->parent == nullptr) return nullptr;
    t = t->parent->owner;
  }
  return t->clip->Resolve(path);
}

const Executor::With* Executor::WithHaving(const std::string& name) {
  std::string key = m_.Key(name);
  for (auto w = withs_.rbegin(); w != withs_.rend(); ++w) {
    if (w->object.type == Value::Type::Object) {
      Object* o = w->object.object;
      for (int i = 0; o != nullptr && i < kMaxProtoChain; ++i, o = o->proto)
        if (o->props.count(key) != 0) return &*w;
    } else if (auto d = w->object.Target()) {
      Value v;
      if ((d->vars != nullptr && d->vars->props.count(key) != 0) || GetDisplayProperty(m_, *d, name, v) ||
          (d->clip && d->clip->ChildNamed(name, m_.version >= 7) != nullptr))
        return &*w;
    }
  }
  return nullptr;
}

Value Executor::GetPlain(const std::string& name) {
  if (!withs_.empty()) {
    if (const With* w = WithHaving(name)) return m_.GetMember(w->object, name);
  }
  std::string lower = Lower(name);
  DisplayObject* t = Target();
  if (lower == "this") {
    if (!act_.self.IsUndefined()) return act_.self;
    return Value::Display(Hold(t));
  }
  if (lower == "_global") return Value::Obj(ctx_.globals);
  if (t != nullptr && t->clip) {
    if (lower == "_root" || lower == "_level0") return Value::Display(Hold(t->clip->Root()->owner));
    if (lower == "_parent") return t->clip->parent ? Value::Display(Hold(t->clip->parent->owner)) : Value();
  }
  std::string key = m_.Key(name);
  if (act_.locals != nullptr) {
    auto it = act_.locals->props.find(key);
    if (it != act_.locals->props.end()) return it->second;
    for (auto s = act_.chain.rbegin(); s != act_.chain.rend(); ++s) {
      auto found = (*s)->props.find(key);
      if (found != (*s)->props.end()) return found->second;
    }
  }
  if (t != nullptr) {
    if (t->vars != nullptr) {
      auto it = t->vars->props.find(key);
      if (it != t->vars->props.end()) return it->second;
    }
    if (t->clip) {
      if (DisplayObject* child = t->clip->ChildNamed(name, m_.version >= 7)) return Value::Display(Hold(child));
    }
    Value property;
    if (!name.empty() && name[0] == '_' && GetDisplayProperty(m_, *t, name, property)) return property;
  }
  if (ctx_.globals != nullptr) {
    auto it = ctx_.globals->props.find(key);
    if (it != ctx_.globals->props.end()) return it->second;
  }
  return Value();
}

Value Executor::GetVariable(const std::string& name) {
  size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    DisplayObject* d = ResolvePath(name.substr(0, colon));
    return d != nullptr ? m_.GetMember(Value::Display(Hold(d)), name.substr(colon + 1)) : Value();
  }
  if (name.find('/') != std::string::npos) return Value::Display(Hold(ResolvePath(name)));
  size_t dot = name.find('.');
  if (dot != std::string::npos && dot > 0) {
    Value v = GetPlain(name.substr(0, dot));
    size_t start = dot + 1;
    while (start <= name.size() && !v.IsUndefined()) {
      size_t next = name.find('.', start);
      if (next == std::string::npos) next = name.size();
      v = m_.GetMember(v, name.substr(start, next - start));
      start = next + 1;
    }
    return v;
  }
  return GetPlain(name);
}

void Executor::SetVariable(const std::string& name, Value v) {
  size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    if (DisplayObject* d = ResolvePath(name.substr(0, colon)))
      m_.SetMember(Value::Display(Hold(d)), name.substr(colon + 1), v);
    return;
  }
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
    Value object = GetVariable(name.substr(0, dot));
    m_.SetMember(object, name.substr(dot + 1), v);
    return;
  }
  if (!withs_.empty()) {
    if (const With* w = WithHaving(name)) {
      m_.SetMember(w->object, name, v);
      return;
    }
  }
  std::string key = m_.Key(name);
  if (act_.locals != nullptr) {
    auto it = act_.locals->props.find(key);
    if (it != act_.locals->props.end()) {
      it->second = std::move(v);
      return;
    }
    for (auto s = act_.chain.rbegin(); s != act_.chain.rend(); ++s) {
      auto found = (*s)->props.find(key);
      if (found != (*s)->props.end()) {
        found->second = std::move(v);
        return;
      }
    }
  }
  if (DisplayObject* t = Target()) m_.SetMember(Value::Display(Hold(t)), name, v);
}

void Executor::DefineLocal(const std::string& name, Value v) {
  if (act_.locals != nullptr) {
    act_.locals->props[m_.Key(name)] = std::move(v);
  } else if (DisplayObject* t = Target()) {
    m_.SetMember(Value::Display(Hold(t)), name, v);
  }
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

void Executor::DefineFunction(uint8_t code, swf::Reader& body, size_t& pc) {
  auto fn = std::make_shared<FunctionCode>();
  fn->block = block_;
  fn->name = body.String();
  unsigned params = body.U16();
  fn->v2 = code == 0x8E;
  if (fn->v2) {
    fn->registerCount = body.U8();
    fn->flags = body.U16();
    for (unsigned i = 0; i < params; ++i) {
      uint8_t reg = body.U8();
      fn->params.emplace_back(reg, body.String());
    }
  } else {
    for (unsigned i = 0; i < params; ++i) fn->params.emplace_back(0, body.String());
  }
  size_t size = body.U16();
  if (size > end_ - pc) throw swf::ParseError("function body past the block");
  fn->begin = pc;
  fn->end = pc + size;
  fn->constants = act_.constants;
  pc += size;
  Object* f = m_.NewObject();
  if (f == nullptr) return;
  f->code = std::move(fn);
  f->scope = act_.chain;
  if (act_.locals != nullptr) f->scope.push_back(act_.locals);
  f->home = Hold(Target());
  const std::string& name = f->code->name;
  if (name.empty()) {
    Push(Value::Obj(f));
  } else {
    DefineLocal(name, Value::Obj(f));
  }
}

Value Executor::Construct(const Value& ctor, const std::string& name, std::vector<Value>& args) {
  if (name == "Array") {
    if (args.size() == 1 && args[0].type == Value::Type::Number) {
      double n = args[0].number;
      std::vector<Value> elements(n > 0 && n <= 1000 ? size_t(n) : 0);
      return m_.NewArray(std::move(elements));
    }
    return m_.NewArray(std::move(args));
  }
  Object* o = m_.NewObject();
  if (o == nullptr) return Value();
  Value self = Value::Obj(o);
  if (ctor.type == Value::Type::Object && ctor.object->IsFunction()) {
    Value proto = m_.GetMember(ctor, "prototype");
    if (proto.type == Value::Type::Object) o->proto = proto.object;
    m_.Call(ctor, self, args);
  }
  return self;
}

Value Executor::Execute() {
  std::vector<std::pair<size_t, size_t>> tries;  // end of a try body, size of its catch body
  size_t pc = begin_;
  while (pc < end_) {
    if (ctx_.actionBudget <= 0) break;
    --ctx_.actionBudget;
    while (!tries.empty() && pc == tries.back().first) {
      pc += tries.back().second;  // nothing throws: the catch body is not run
      tries.pop_back();
    }
    if (pc >= end_) break;
    while (!withs_.empty() && (pc >= withs_.back().end || pc < withs_.back().begin)) withs_.pop_back();
    uint8_t code = data_[pc++];
    if (code == 0) break;
    size_t length = 0;
    if (code >= 0x80) {
      if (end_ - pc < 2) break;
      length = size_t(data_[pc] | data_[pc + 1] << 8);
      pc += 2;
      if (length > end_ - pc) break;
    }
    swf::Reader body(data_ + pc, length);
    pc += length;
    switch (code) {
      // Timeline moves.
      case 0x04: Nav(TimelineAction::Kind::NextFrame); break;
      case 0x05: Nav(TimelineAction::Kind::PrevFrame); break;
      case 0x06: Nav(TimelineAction::Kind::Play); break;
      case 0x07: Nav(TimelineAction::Kind::Stop); break;
      case 0x09: StopAllSounds(m_.ctx); break;
      case 0x81: Nav(TimelineAction::Kind::GotoFrame, body.U16()); break;
      case 0x8C: Nav(TimelineAction::Kind::GotoLabel, 0, body.String()); break;
      case 0x9F: {  // ActionGotoFrame2
        uint8_t flags = body.U8();
        double bias = (flags & 2) ? body.U16() : 0;
        Goto(Pop(), flags & 1, bias);
        break;
      }
      case 0x8B: {  // ActionSetTarget
        std::string path = body.String();
        if (path.empty()) {
          act_.target = base_;
          lostTarget_ = false;
        } else {
          auto t = Hold(ResolvePathFromBase(path));
          lostTarget_ = !t;
          act_.target = t ? t : base_;
        }
        break;
      }
      case 0x20: {  // ActionSetTarget2
        Value v = Pop();
        std::shared_ptr<DisplayObject> t;
        if (v.type == Value::Type::Display) {
          t = v.Target();
        } else {
          std::string path = m_.Str(v);
          if (path.empty()) {
            act_.target = base_;
            lostTarget_ = false;
            break;
          }
          t = Hold(ResolvePathFromBase(path));
        }
        lostTarget_ = !t;
        act_.target = t ? t : base_;
        break;
      }
      case 0x8A: body.U16(); body.U8(); break;  // ActionWaitForFrame: every frame is there
      case 0x8D: Pop(); break;                  // ActionWaitForFrame2

      // Stack and constants.
      case 0x88: {  // ActionConstantPool
        act_.constants.clear();
        unsigned n = body.U16();
        for (unsigned i = 0; i < n && body.Remaining() > 0; ++i) act_.constants.push_back(body.String());
        break;
      }
      case 0x96:  // ActionPush
        while (body.Remaining() > 0) {
          uint8_t type = body.U8();
          switch (type) {
            case 0: Push(Value::String(body.String())); break;
            case 1: Push(Value::Number(body.Float())); break;
            case 2: Push(Value::Null()); break;
            case 3: Push(Value()); break;
            case 4: {
              uint8_t r = body.U8();
              Push(r < act_.registers.size() ? act_.registers[r] : Value());
              break;
            }
            case 5: Push(Value::Bool(body.U8() != 0)); break;
            case 6: {
              uint32_t hi = body.U32(), lo = body.U32();
              uint64_t bits = uint64_t(hi) << 32 | lo;
              double d;
              std::memcpy(&d, &bits, sizeof d);
              Push(Value::Number(d));
              break;
            }
            case 7: Push(Value::Number(int32_t(body.U32()))); break;
            case 8:
            case 9: {
              unsigned i = type == 8 ? body.U8() : body.U16();
              Push(i < act_.constants.size() ? Value::String(act_.constants[i]) : Value());
              break;
            }
            default: throw swf::ParseError("bad push type");
          }
        }
        break;
      case 0x17: Pop(); break;
      case 0x4C: {  // ActionPushDuplicate
        Value v = stack_.empty() ? Value() : stack_.back();
        Push(std::move(v));
        break;
      }
      case 0x4D: {  // ActionStackSwap
        Value a = Pop(), b = Pop();
        Push(std::move(a));
        Push(std::move(b));
        break;
      }
      case 0x87: {  // ActionStoreRegister
        uint8_t r = body.U8();
        if (r < act_.registers.size()) act_.registers[r] = stack_.empty() ? Value() : stack_.back();
        break;
      }

      // Arithmetic, comparison, logic.
      case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x3F: {
        double b = m_.Num(Pop()), a = m_.Num(Pop());
        double r = code == 0x0A ? a + b : code == 0x0B ? a - b : code == 0x0C ? a * b : code == 0x0D ? a / b
                                                                                   : std::fmod(a, b);
        Push(Value::Number(r));
        break;
      }
      case 0x47: {  // ActionAdd2
        Value b = Pop(), a = Pop();
        auto isText = [](const Value& v) {
          return v.type == Value::Type::String || v.type == Value::Type::Object || v.type == Value::Type::Display;
        };
        if (isText(a) || isText(b)) {
          std::string s = m_.Str(a);
          s += m_.Str(b);
          if (s.size() > kMaxStringLength) s.resize(kMaxStringLength);
          Push(Value::String(std::move(s)));
        } else {
          Push(Value::Number(m_.Num(a) + m_.Num(b)));
        }
        break;
      }
      case 0x21: {  // ActionStringAdd
        Value b = Pop(), a = Pop();
        std::string s = m_.Str(a);
        s += m_.Str(b);
        if (s.size() > kMaxStringLength) s.resize(kMaxStringLength);
        Push(Value::String(std::move(s)));
        break;
      }
      case 0x0E: {  // ActionEquals
        double b = m_.Num(Pop()), a = m_.Num(Pop());
        PushBool(a == b);
        break;
      }
      case 0x0F: {  // ActionLess
        double b = m_.Num(Pop()), a = m_.Num(Pop());
        PushBool(a < b);
        break;
      }
      case 0x48: case 0x67: {  // ActionLess2, ActionGreater
        Value b = Pop(), a = Pop();
        if (code == 0x67) std::swap(a, b);
        if (a.type == Value::Type::String && b.type == Value::Type::String) {
          Push(Value::Bool(a.string < b.string));
        } else {
          double x = m_.Num(a), y = m_.Num(b);
          if (std::isnan(x) || std::isnan(y)) {
            Push(Value());
          } else {
            Push(Value::Bool(x < y));
          }
        }
        break;
      }
      case 0x49: {
        Value b = Pop(), a = Pop();
        Push(Value::Bool(LooseEquals(a, b, m_.version)));
        break;
      }
      case 0x66: {
        Value b = Pop(), a = Pop();
        Push(Value::Bool(StrictEquals(a, b)));
        break;
      }
      case 0x10: case 0x11: {  // ActionAnd, ActionOr
        bool b = ToBoolean(Pop(), m_.version), a = ToBoolean(Pop(), m_.version);
        PushBool(code == 0x10 ? a && b : a || b);
        break;
      }
      case 0x12: PushBool(!ToBoolean(Pop(), m_.version)); break;
      case 0x13: case 0x29: case 0x68: {  // ActionStringEquals, StringLess, StringGreater
        std::string b = m_.Str(Pop()), a = m_.Str(Pop());
        PushBool(code == 0x13 ? a == b : code == 0x29 ? a < b : a > b);
        break;
      }
      case 0x14: case 0x31: Push(Value::Number(double(m_.Str(Pop()).size()))); break;
      case 0x15: case 0x35: {  // ActionStringExtract: string, index (1-based), count
        double count = m_.Num(Pop()), index = m_.Num(Pop());
        std::string s = m_.Str(Pop());
        double from = std::isfinite(index) ? std::max(0.0, index - 1) : 0;
        if (from >= double(s.size()) || !(count > 0)) {
          Push(Value::String(""));
        } else {
          size_t n = count >= double(s.size()) ? s.size() : size_t(count);
          Push(Value::String(s.substr(size_t(from), n)));
        }
        break;
      }
      case 0x18: {
        double n = m_.Num(Pop());
        Push(Value::Number(std::isfinite(n) ? std::trunc(n) : (std::isnan(n) ? 0 : n)));
        break;
      }
      case 0x32: case 0x36: {
        std::string s = m_.Str(Pop());
        Push(Value::Number(s.empty() ? 0 : double(static_cast<unsigned char>(s[0]))));
        break;
      }
      case 0x33: case 0x37: {
        int32_t c = ToInt32(m_.Num(Pop()));
        Push(Value::String(std::string(1, char(c & 0xff))));
        break;
      }
      case 0x30: {  // ActionRandomNumber
        double max = std::floor(m_.Num(Pop()));
        Push(Value::Number(max > 0 && max < 4294967296.0 ? std::floor(m_.Random() * max) : 0));
        break;
      }
      case 0x34: Push(Value::Number(std::floor(double(ctx_.tick) * ctx_.frameMs))); break;  // ActionGetTime
      case 0x50: Push(Value::Number(m_.Num(Pop()) + 1)); break;
      case 0x51: Push(Value::Number(m_.Num(Pop()) - 1)); break;
      case 0x4A: Push(Value::Number(m_.Num(Pop()))); break;
      case 0x4B: Push(Value::String(m_.Str(Pop()))); break;
      case 0x44: Push(Value::String(TypeOf(Pop()))); break;
      case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: {
        int32_t b = ToInt32(m_.Num(Pop())), a = ToInt32(m_.Num(Pop()));
        double r;
        switch (code) {
          case 0x60: r = double(a & b); break;
          case 0x61: r = double(a | b); break;
          case 0x62: r = double(a ^ b); break;
          case 0x63: r = double(int32_t(uint32_t(a) << (b & 31))); break;
          case 0x64: r = double(a >> (b & 31)); break;
          default: r = double(uint32_t(a) >> (b & 31)); break;
        }
        Push(Value::Number(r));
        break;
      }

      // Control flow.
      case 0x99:
      case 0x9D: {  // ActionJump, ActionIf
        int16_t offset = body.S16();
        if (code == 0x9D && !ToBoolean(Pop(), m_.version)) break;
        long target = long(pc) + offset;
        if (target < long(begin_) || target > long(end_)) return Value();  // out of the block: it ends
        pc = size_t(target);
        break;
      }
      case 0x3E: return Pop();  // ActionReturn
      case 0x2A: return Value();  // ActionThrow: nothing catches; the code ends
      case 0x8F: {  // ActionTry: the try body runs; the catch body is skipped; finally runs after
        uint8_t flags = body.U8();
        size_t trySize = body.U16(), catchSize = body.U16();
        body.U16();  // finally size
        if (flags & 4) body.U8(); else body.String();
        if (trySize > end_ - pc) return Value();
        tries.emplace_back(pc + trySize, catchSize);
        break;
      }
      case 0x94: {  // ActionWith
        size_t size = body.U16();
        Value object = Pop();
        if (size > end_ - pc) return Value();
        if (withs_.size() < 16 && (object.type == Value::Type::Object || object.type == Value::Type::Display))
          withs_.push_back({pc, pc + size, std::move(object)});
        break;
      }

      // Variables and members.
      case 0x1C: {
        Value name = Pop();
        Push(GetVariable(m_.Str(name)));
        break;
      }
      case 0x1D: {
        Value v = Pop();
        SetVariable(m_.Str(Pop()), std::move(v));
        break;
      }
      case 0x3C: {
        Value v = Pop();
        DefineLocal(m_.Str(Pop()), std::move(v));
        break;
      }
      case 0x41: {  // ActionDefineLocal2
        std::string name = m_.Str(Pop());
        if (act_.locals != nullptr) {
          act_.locals->props.emplace(m_.Key(name), Value());
        }
        break;
      }
      case 0x3A: {  // ActionDelete
        std::string name = m_.Str(Pop());
        Value object = Pop();
        bool done = false;
        if (object.type == Value::Type::Object) {
          done = object.object->props.erase(m_.Key(name)) > 0;
        } else if (auto d = object.Target(); d && d->vars != nullptr) {
          done = d->vars->props.erase(m_.Key(name)) > 0;
        }
        Push(Value::Bool(done));
        break;
      }
      case 0x3B: {  // ActionDelete2
        std::string key = m_.Key(m_.Str(Pop()));
        bool done = false;
        if (act_.locals != nullptr) done = act_.locals->props.erase(key) > 0;
        DisplayObject* t = Target();
        if (!done && t != nullptr && t->vars != nullptr) done = t->vars->props.erase(key) > 0;
        Push(Value::Bool(done));
        break;
      }
      case 0x4E: {
        std::string name = m_.Str(Pop());
        Value object = Pop();
        Push(m_.GetMember(object, name));
        break;
      }
      case 0x4F: {
        Value v = Pop();
        std::string name = m_.Str(Pop());
        Value object = Pop();
        m_.SetMember(object, name, v);
        break;
      }
      case 0x22: {  // ActionGetProperty
        int index = PropertyIndex(m_.Num(Pop()));
        Value target = Pop();
        DisplayObject* d = target.type == Value::Type::Display ? target.Target().get() : ResolvePath(m_.Str(target));
        Value out;
        const char* name = PropertyName(index);
        if (d != nullptr && name != nullptr) GetDisplayProperty(m_, *d, name, out);
        Push(std::move(out));
        break;
      }
      case 0x23: {  // ActionSetProperty
        Value v = Pop();
        int index = PropertyIndex(m_.Num(Pop()));
        Value target = Pop();
        auto d = target.type == Value::Type::Display ? target.Target() : Hold(ResolvePath(m_.Str(target)));
        const char* name = PropertyName(index);
        if (d && name != nullptr) SetDisplayProperty(m_, *d, name, v);
        break;
      }
      case 0x45: {  // ActionTargetPath
        Value v = Pop();
        auto d = v.Target();
        Push(d ? Value::String(TargetPath(*d, true)) : Value());
        break;
      }
      case 0x46: case 0x55: {  // ActionEnumerate, ActionEnumerate2
        Value v = Pop();
        Value object = code == 0x46 ? GetVariable(m_.Str(v)) : v;
        Push(Value::Null());
        Object* o = object.type == Value::Type::Object ? object.object : nullptr;
        if (auto d = object.Target()) o = d->vars;
        if (o != nullptr) {
          // Pushed oldest first, so the loop that pops them meets the newest first.
          for (size_t i = 0; i < o->elements.size(); ++i) Push(Value::String(NumberToString(double(i))));
          m_.Charge(o->order.size() + o->elements.size());
          o->CompactOrder();
          for (const auto& name : o->order) Push(Value::String(name));
        }
        break;
      }

      // Functions and objects.
      case 0x9B:
      case 0x8E: DefineFunction(code, body, pc); break;
      case 0x3D: {  // ActionCallFunction
        std::string name = m_.Str(Pop());
        std::vector<Value> args = PopArgs();
        Value f = GetVariable(name);
        if (f.type == Value::Type::Object && f.object->IsFunction()) {
          Push(m_.Call(f, Value(), args));
          break;
        }
        // Global functions that act on the timeline: gotoAndStop(5) and the like.
        Value out;
        DisplayObject* t = Target();
        if (t != nullptr && !lostTarget_) CallDisplayMethod(m_, *t, name, args, out);
        Push(std::move(out));
        break;
      }
      case 0x52: {  // ActionCallMethod
        Value nameValue = Pop();
        Value object = Pop();
        std::vector<Value> args = PopArgs();
        std::string name = nameValue.IsUndefined() ? "" : m_.Str(nameValue);
        if (name.empty()) {
          Push(m_.Call(object, Value(), args));
        } else {
          Push(m_.CallMethod(object, name, args));
        }
        break;
      }
      case 0x40: {  // ActionNewObject
        std::string name = m_.Str(Pop());
        std::vector<Value> args = PopArgs();
        Push(Construct(GetVariable(name), name, args));
        break;
      }
      case 0x53: {  // ActionNewMethod
        Value nameValue = Pop();
        Value object = Pop();
        std::vector<Value> args = PopArgs();
        std::string name = nameValue.IsUndefined() ? "" : m_.Str(nameValue);
        Value ctor = name.empty() ? object : m_.GetMember(object, name);
        Push(Construct(ctor, name, args));
        break;
      }
      case 0x42: {  // ActionInitArray
        std::vector<Value> elements = PopArgs();
        Push(m_.NewArray(std::move(elements)));
        break;
      }
      case 0x43: {  // ActionInitObject
        double n = m_.Num(Pop());
        size_t count = n > 0 ? (n > double(kMaxArgs) ? kMaxArgs : size_t(n)) : 0;
        Object* o = m_.NewObject();
        for (size_t i = 0; i < count; ++i) {
          Value v = Pop();
          std::string name = m_.Str(Pop());
          if (o != nullptr) o->Set(m_.Key(name), std::move(v));
        }
        Push(Value::Obj(o));
        break;
      }
      case 0x69: {  // ActionExtends: sub.prototype = an object whose __proto__ is super.prototype
        Value super = Pop(), sub = Pop();
        Object* proto = m_.NewObject();
        if (proto == nullptr) break;
        Value superProto = m_.GetMember(super, "prototype");
        if (superProto.type == Value::Type::Object) proto->proto = superProto.object;
        m_.SetMember(sub, "prototype", Value::Obj(proto));
        break;
      }
      case 0x54: Pop(); Pop(); Push(Value::Bool(false)); break;  // ActionInstanceOf
      case 0x2B: {  // ActionCastOp
        Value object = Pop();
        Pop();
        Push(std::move(object));
        break;
      }
      case 0x2C: {  // ActionImplementsOp
        Pop();
        PopArgs();
        break;
      }

      // What needs no answer here: the stack is kept right.
      case 0x26: Pop(); break;           // ActionTrace
      case 0x9E: CallFrame(Pop()); break;  // ActionCall
      case 0x9A: Pop(); Pop(); break;    // ActionGetURL2
      case 0x24: {  // ActionCloneSprite: duplicateMovieClip(target, name, depth)
        Value depth = Pop();
        Value name = Pop();
        Value source = Pop();
        auto d = source.type == Value::Type::Display ? source.Target() : Hold(ResolvePath(m_.Str(source)));
        std::vector<Value> args{name, depth};
        Value out;
        if (d) CallDisplayMethod(m_, *d, "duplicateMovieClip", args, out);
        break;
      }
      case 0x25: {                       // ActionRemoveSprite
        Value v = Pop();
        auto d = v.type == Value::Type::Display ? v.Target() : Hold(ResolvePath(m_.Str(v)));
        std::vector<Value> none;
        Value out;
        if (d) CallDisplayMethod(m_, *d, "removeMovieClip", none, out);
        break;
      }
      case 0x27: {  // ActionStartDrag
        Pop();
        Pop();
        if (ToBoolean(Pop(), m_.version)) {
          for (int i = 0; i < 4; ++i) Pop();
        }
        break;
      }
      default: break;  // unknown: stepped over by its length
    }
  }
  return Value();
}

}  // namespace

Machine::Machine(Context& c, Clip& o) : ctx(c), version(c.version), origin(o.owner) {}

std::string Machine::Str(const Value& v) {
  if (v.type == Value::Type::Object && v.object->isArray && !v.object->IsFunction()) return Join(*v.object, ",");
  return ToString(v, version);
}

std::string Machine::Join(const Object& array, const std::string& separator) {
  std::string s;
  Charge(array.elements.size());
  for (size_t i = 0; i < array.elements.size() && s.size() < kMaxStringLength; ++i) {
    if (i > 0) s += separator;
    // Nested arrays and objects add nothing: a string could otherwise grow without bound.
    if (array.elements[i].type != Value::Type::Object) s += ToString(array.elements[i], version);
  }
  if (s.size() > kMaxStringLength) s.resize(kMaxStringLength);
  return s;
}

double Machine::Random() {
  uint64_t x = ctx.random;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  ctx.random = x;
  return double((x * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0);
}

Value Machine::Run(const ActionBlock& block, size_t begin, size_t end, Activation& act) {
  if (!block || end > block->size() || begin > end || ctx.depth >= kMaxCallDepth || ctx.halted) return Value();
  ++ctx.depth;
  Activation* outer = current;
  current = &act;
  Value result;
  try {
    Executor e(*this, block, begin, end, act);
    result = e.Execute();
  } catch (const swf::ParseError&) {
    // A damaged action record ends its block.
  } catch (const OutOfBudget&) {
    ctx.actionBudget = 0;
  }
  current = outer;
  --ctx.depth;
  return result;
}

Object* Machine::NewObject() {
  if (ctx.objectBudget <= 0) return nullptr;
  --ctx.objectBudget;
  return ctx.heap.New();
}

Value Machine::NewArray(std::vector<Value> elements) {
  if (elements.size() > size_t(std::max(0, ctx.objectBudget))) return Value();
  Object* o = NewObject();
  if (o == nullptr) return Value();
  ctx.objectBudget -= int(elements.size());
  o->isArray = true;
  o->elements = std::move(elements);
  return Value::Obj(o);
}

Value Machine::Call(const Value& function, const Value& self, std::vector<Value>& args) {
  if (function.type != Value::Type::Object) return Value();
  Object* f = function.object;
  if (f->native != nullptr) {
    if (ctx.depth >= kMaxCallDepth) return Value();
    ++ctx.depth;
    Value r = f->native(*this, self, args);
    --ctx.depth;
    return r;
  }
  if (!f->code) return Value();
  const FunctionCode& code = *f->code;
  Activation act;
  act.target = f->home.lock();
  if (!act.target) act.target = current != nullptr ? current->target : nullptr;
  if (!act.target) return Value();
  act.self = self.IsUndefined() ? Value::Display(act.target) : self;
  act.chain = f->scope;
  act.locals = NewObject();
  if (act.locals == nullptr) return Value();
  act.constants = code.constants;
  act.registers.resize(code.v2 ? std::max<size_t>(code.registerCount, 1) : 4);
  Object* arguments = nullptr;
  if (!code.v2 || (code.flags & 0x04) || !(code.flags & 0x08)) {  // unless suppressed, `arguments` is made
    Value a = NewArray(args);
    if (a.type == Value::Type::Object) arguments = a.object;
  }
  if (code.v2) {
    // Preloaded registers from 1 in this order: this, arguments, super, _root, _parent, _global.
    size_t r = 1;
    auto preload = [&](uint16_t flag, const Value& v) {
      if ((code.flags & flag) && r < act.registers.size()) act.registers[r++] = v;
    };
    preload(0x01, act.self);
    preload(0x04, Value::Obj(arguments));
    preload(0x10, Value());
    Clip* home = act.target->clip.get();
    preload(0x40, home ? Value::Display(home->Root()->owner->weak_from_this().lock()) : Value());
    preload(0x80, home && home->parent ? Value::Display(home->parent->owner->weak_from_this().lock()) : Value());
    preload(0x100, Value::Obj(ctx.globals));
    if (!(code.flags & 0x02)) act.locals->props["this"] = act.self;
  } else {
    act.locals->props["this"] = act.self;
  }
  if (arguments != nullptr && !(code.v2 && (code.flags & 0x08))) act.locals->props["arguments"] = Value::Obj(arguments);
  for (size_t i = 0; i < code.params.size(); ++i) {
    Value v = i < args.size() ? args[i] : Value();
    uint8_t reg = code.params[i].first;
    if (code.v2 && reg != 0) {
      if (reg < act.registers.size()) act.registers[reg] = std::move(v);
    } else {
      act.locals->props[Key(code.params[i].second)] = std::move(v);
    }
  }
  return Run(code.block, code.begin, code.end, act);
}

Value Machine::GetMember(const Value& object, const std::string& name) {
  switch (object.type) {
    case Value::Type::Display: {
      auto d = object.Target();
      if (!d) return Value();
      Value out;
      if (GetDisplayProperty(*this, *d, name, out)) return out;
      if (d->vars != nullptr) {
        std::string key = Key(name);
        Object* at = d->vars;
        for (int i = 0; at != nullptr && i < kMaxProtoChain; ++i, at = at->proto) {
          auto it = at->props.find(key);
          if (it != at->props.end()) return it->second;
        }
      }
      if (d->clip) {
        if (DisplayObject* child = d->clip->ChildNamed(name, version >= 7)) return Value::Display(Hold(child));
      }
      return Value();
    }
    case Value::Type::String:
      if (name == "length") return Value::Number(double(object.string.size()));
      return Value();
    case Value::Type::Object: {
      Object* o = object.object;
      if (o->isArray) {
        if (name == "length") return Value::Number(double(o->elements.size()));
        char* end = nullptr;
        unsigned long i = std::strtoul(name.c_str(), &end, 10);
        if (!name.empty() && *end == '\0') return i < o->elements.size() ? o->elements[i] : Value();
      }
      std::string key = Key(name);
      if (auto d = o->transformOf.lock(); d && key == "matrix") return MatrixObject(*this, d->matrix);
      if (o->IsFunction() && key == "prototype" && o->props.find(key) == o->props.end()) {
        // Made on first use: a function's prototype holds its methods.
        if (Object* p = NewObject()) o->props[key] = Value::Obj(p);
      }
      Object* at = o;
      for (int i = 0; at != nullptr && i < kMaxProtoChain; ++i, at = at->proto) {
        auto it = at->props.find(key);
        if (it != at->props.end()) return it->second;
      }
      return Value();
    }
    default: return Value();
  }
}

void Machine::SetMember(const Value& object, const std::string& name, const Value& value) {
  if (object.type == Value::Type::Display) {
    auto d = object.Target();
    if (!d || SetDisplayProperty(*this, *d, name, value)) return;
    Object* vars = d->Vars();
    if (vars == nullptr) return;
    std::string key = Key(name);
    if (vars->props.find(key) == vars->props.end()) {
      if (ctx.objectBudget <= 0) return;
      --ctx.objectBudget;
    }
    vars->Set(key, value);
    if (Lower(name) == "onenterframe" && !d->enterFrameListed && d->clip) {
      d->enterFrameListed = true;
      ctx.withEnterFrame.push_back(d);
    }
    return;
  }
  if (object.type != Value::Type::Object) return;
  Object* o = object.object;
  if (o->isArray) {
    char* end = nullptr;
    unsigned long i = std::strtoul(name.c_str(), &end, 10);
    bool index = !name.empty() && *end == '\0';
    if (name == "length" || index) {
      size_t size = name == "length" ? size_t(std::max(0.0, std::min(Num(value), double(kMaxElements)))) : i + 1;
      if (size > kMaxElements) return;
      if (size > o->elements.size()) {
        size_t more = size - o->elements.size();
        if (more > size_t(std::max(0, ctx.objectBudget))) return;
        ctx.objectBudget -= int(more);
        o->elements.resize(size);
      } else if (name == "length") {
        o->elements.resize(size);
      }
      if (index) o->elements[i] = value;
      return;
    }
  }
  std::string key = Key(name);
  if (auto d = o->transformOf.lock(); d && key == "matrix") {
    SetMatrix(*this, *d, value);
    return;
  }
  if (key == "__proto__") {
    o->proto = value.type == Value::Type::Object ? value.object : nullptr;
    // A prototype chain that loops is cut where it would come back.
    int n = 0;
    for (Object* p = o->proto; p != nullptr && n < kMaxProtoChain; p = p->proto, ++n)
      if (p == o) {
        o->proto = nullptr;
        break;
      }
    return;
  }
  auto it = o->props.find(key);
  if (it != o->props.end()) {
    it->second = value;
    return;
  }
  if (ctx.objectBudget <= 0) return;
  --ctx.objectBudget;
  o->Set(key, value);
}

Value Machine::CallMethod(const Value& object, const std::string& name, std::vector<Value>& args) {
  Value method = GetMember(object, name);
  if (method.type == Value::Type::Object && method.object->IsFunction()) return Call(method, object, args);
  Value out;
  switch (object.type) {
    case Value::Type::Display:
      if (auto d = object.Target()) CallDisplayMethod(*this, *d, name, args, out);
      break;
    case Value::Type::String: CallStringMethod(*this, object.string, name, args, out); break;
    case Value::Type::Object:
      if (object.object->isArray) CallArrayMethod(*this, *object.object, name, args, out);
      break;
    default: break;
  }
  return out;
}

void Machine::Navigate(DisplayObject& target, const TimelineAction& action) {
  if (!target.clip) return;
  if (&target == origin) {
    // Held: the move may rebuild lists that hold this timeline's parents' children.
    auto hold = Hold(&target);
    target.clip->Apply(action);
    return;
  }
  if (ctx.targeted.size() < size_t(kMaxTargetedActions)) ctx.targeted.push_back({Hold(&target), action});
}

void RunBlock(Clip& clip, const ActionBlock& block) {
  Context& ctx = clip.ctx;
  if (!block || ctx.halted || ctx.depth >= kMaxCallDepth) return;
  auto hold = Hold(clip.owner);
  if (!hold) return;
  try {
    Machine m(ctx, clip);
    Activation act;
    act.target = hold;
    act.registers.resize(4);
    m.Run(block, 0, block->size(), act);
  } catch (const std::exception&) {
    // Out of memory or the like: the script ends, the movie goes on.
  }
}

void RunClipEvents(DisplayObject& obj, uint32_t events) {
  if (!obj.clip || !obj.clipEvents) return;
  auto handlers = obj.clipEvents;  // held: a handler may replace the object's
  for (const auto& e : *handlers) {
    if ((e.events & events) == 0 || obj.ctx->actionBudget <= 0) continue;
    if (obj.clip) RunBlock(*obj.clip, e.actions);
  }
}

void RunEnterFrame(Context& ctx) {
  if (ctx.withEnterFrame.empty() || ctx.halted) return;
  std::vector<std::weak_ptr<DisplayObject>> listed = ctx.withEnterFrame;
  for (const auto& weak : listed) {
    auto d = weak.lock();
    if (!d || !d->clip || d->parent == nullptr) continue;
    if (ctx.actionBudget <= 0) break;
    RunClipEvents(*d, ClipEvent::kEnterFrame);
    if (d->vars == nullptr || !d->clip) continue;
    try {
      Machine m(ctx, *d->clip);
      Value handler = m.GetMember(Value::Display(d), "onEnterFrame");
      std::vector<Value> none;
      if (handler.type == Value::Type::Object) m.Call(handler, Value::Display(d), none);
    } catch (const std::exception&) {
    }
  }
  // Drop the clips that are gone.
  auto gone = [](const std::weak_ptr<DisplayObject>& w) { return w.expired(); };
  ctx.withEnterFrame.erase(std::remove_if(ctx.withEnterFrame.begin(), ctx.withEnterFrame.end(), gone),
                           ctx.withEnterFrame.end());
}

void SyncFieldText(Context& ctx, DisplayObject& field);

bool FieldVariable(DisplayObject& field, Value& where, std::string& name) {
  const EditTextData* e = field.Field();
  if (field.parent == nullptr || e == nullptr || e->variable.empty()) return false;
  // "name", "path:name" or "path.name", from the timeline that holds the field.
  name = e->variable;
  DisplayObject* holder = field.parent->owner;
  size_t split = name.rfind(':');
  if (split == std::string::npos) split = name.rfind('.');
  if (split != std::string::npos) {
    holder = field.parent->Resolve(name.substr(0, split));
    name = name.substr(split + 1);
  }
  // Only timelines hold variables: a field never sets itself through them.
  if (holder == nullptr || !holder->clip) return false;
  where = Value::Display(holder->weak_from_this().lock());
  return true;
}

void SyncField(Context& ctx, DisplayObject& field) {
  try {
    SyncFieldText(ctx, field);
  } catch (const std::exception&) {
    // Out of memory: the field keeps its text.
  }
}

void SyncFieldText(Context& ctx, DisplayObject& field) {
  Value where;
  std::string variable;
  if (ctx.halted || !FieldVariable(field, where, variable)) return;
  const EditTextData* e = field.Field();
  Machine m(ctx, *field.parent);
  Value v = m.GetMember(where, variable);
  if (v.IsUndefined()) {
    // Until a script sets it, the variable holds the field's own text.
    if (!e->text.empty()) m.SetMember(where, variable, Value::String(e->text));
    return;
  }
  std::string text = m.Str(v);
  if (text.size() > kMaxStringLength) text.resize(kMaxStringLength);
  if (e->html) text = PlainText(text);
  if (text == e->text) return;
  if (EditTextData* changed = field.MutableField()) {
    if (ctx.scriptBytes > kMaxScriptBytes) return;
    changed->text = std::move(text);
    LayOutText(*changed, ctx.movie->deviceText.get());
    field.Account();
    ctx.changed = true;
  }
}

void UpdateBoundFields(Context& ctx) {
  if (ctx.boundFields.empty()) return;
  auto gone = [](const std::weak_ptr<DisplayObject>& w) { return w.expired(); };
  ctx.boundFields.erase(std::remove_if(ctx.boundFields.begin(), ctx.boundFields.end(), gone), ctx.boundFields.end());
  std::vector<std::weak_ptr<DisplayObject>> fields = ctx.boundFields;
  for (const auto& weak : fields) {
    if (auto field = weak.lock()) SyncField(ctx, *field);
  }
}

void RunIntervals(Context& ctx, Clip& root) {
  if (ctx.intervals.empty() || ctx.halted) return;
  constexpr int kMaxCallsPerTick = 4;
  double now = double(ctx.tick) * ctx.frameMs;
  // A copy: the calls may set and clear intervals.
  std::vector<Interval> due;
  for (auto& i : ctx.intervals) {
    if (i.next > now) continue;
    int calls = 0;
    while (i.next <= now && calls < kMaxCallsPerTick) {
      i.next += i.period;
      ++calls;
    }
    if (i.next <= now) i.next = now + i.period;  // fell behind: go on from now
    for (int c = 0; c < calls; ++c) due.push_back(i);
  }
  for (auto& i : due) {
    if (ctx.actionBudget <= 0) break;
    bool alive = false;
    for (const auto& live : ctx.intervals) alive = alive || live.id == i.id;
    if (!alive) continue;  // cleared by an earlier call
    try {
      Machine m(ctx, root);
      if (i.function.type == Value::Type::Object) {
        m.Call(i.function, Value(), i.args);
      } else {
        m.CallMethod(i.object, i.method, i.args);
      }
    } catch (const std::exception&) {
    }
  }
}

void ConstructClip(Context& ctx, DisplayObject& obj) {
  auto it = ctx.classes.find(obj.characterId);
  if (it == ctx.classes.end() || !obj.clip || ctx.halted) return;
  try {
    Machine m(ctx, *obj.clip);
    Value self = Value::Display(obj.weak_from_this().lock());
    Value proto = m.GetMember(Value::Obj(it->second), "prototype");
    Object* vars = obj.Vars();
    if (vars == nullptr) return;
    if (proto.type == Value::Type::Object && proto.object != vars) vars->proto = proto.object;
    std::vector<Value> none;
    m.Call(Value::Obj(it->second), self, none);
  } catch (const std::exception&) {
  }
}

void CollectGarbage(Context& ctx) {
  if (ctx.heap.Size() < 2 * ctx.heapAtCollection + 256 && ctx.stringBudget > kStringBudget / 2) return;
  Heap::Mark(ctx.globals);
  for (const auto& entry : ctx.classes) Heap::Mark(entry.second);
  for (const auto& i : ctx.intervals) {
    Heap::Mark(i.function);
    Heap::Mark(i.object);
    for (const auto& v : i.args) Heap::Mark(v);
  }
  for (DisplayObject* d : ctx.withVars) Heap::Mark(d->vars);
  MarkSounds(ctx);
  ctx.heap.Sweep();
  ctx.heapAtCollection = ctx.heap.Size();
  // Strings held by what survives: past the limit the movie's scripts stop.
  size_t held = 0;
  auto count = [&held](const Object& o) {
    for (const auto& p : o.props) held += p.first.size() + p.second.string.size();
    for (const auto& e : o.elements) held += e.string.size();
  };
  ctx.heap.ForEach(count);
  if (held > kMaxHeldStrings) ctx.halted = true;
}

}  // namespace player
