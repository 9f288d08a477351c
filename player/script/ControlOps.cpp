// Control flow: jumps and branches, return, exceptions, with.
#include "player/script/Executor.h"

namespace player {

using swf::ActionCode;
using swf::ActionRecord;

const std::vector<OpEntry>& ControlOps() {
  static const std::vector<OpEntry> ops = {
      {ActionCode::Jump, &Executor::OpJump},   {ActionCode::If, &Executor::OpJump},
      {ActionCode::Return, &Executor::OpReturn}, {ActionCode::Throw, &Executor::OpThrow},
      {ActionCode::Try, &Executor::OpTry},     {ActionCode::With, &Executor::OpWith},
  };
  return ops;
}

void Executor::JumpBy(int16_t offset) {
  long target = long(pc_) + offset;
  if (target < long(begin_) || target > long(end_)) {
    finished_ = true;  // out of the block: it ends
    return;
  }
  pc_ = size_t(target);
}

void Executor::OpJump(const ActionRecord& r) {
  int16_t offset = r.Body().S16();
  if (r.code == ActionCode::If && !ToBoolean(Pop(), m_.version)) return;
  JumpBy(offset);
}

void Executor::OpReturn(const ActionRecord&) {
  result_ = Pop();
  finished_ = true;
}

void Executor::OpThrow(const ActionRecord&) { throw ScriptThrow(Pop()); }

// try { A } catch (e) { B } finally { C }: the three bodies follow the record. A throw in A goes
// to B (with the thrown value in the named variable or register); C runs however A and B end:
// normally, by a jump out, by a return or by a throw that goes on after it.
void Executor::OpTry(const ActionRecord& r) {
  swf::TryHeader h = swf::ReadTryHeader(r.Body());
  const size_t tryBegin = r.next, catchBegin = tryBegin + h.trySize;
  const size_t finallyBegin = catchBegin + h.catchSize, after = finallyBegin + h.finallySize;
  if (h.trySize > end_ - tryBegin || h.catchSize > end_ - catchBegin || h.finallySize > end_ - finallyBegin) {
    finished_ = true;
    return;
  }
  size_t resume = after;  // where the code goes on after the finally body
  bool pending = false;   // a throw that no catch took, thrown again after the finally body
  ScriptThrow thrown;
  auto ran = [&](size_t expectedEnd) {
    if (!finished_ && pc_ != expectedEnd) resume = pc_;  // a jump out of the body
  };
  const size_t stackDepth = stack_.size();
  try {
    RunRange(tryBegin, catchBegin);
    ran(catchBegin);
  } catch (const ScriptThrow& t) {
    stack_.resize(std::min(stack_.size(), stackDepth));
    if (h.hasCatch) {
      if (h.catchInRegister) {
        if (h.catchRegister < act_.registers.size()) act_.registers[h.catchRegister] = t.value;
      } else {
        SetVariable(h.catchName, t.value);
      }
      try {
        RunRange(catchBegin, finallyBegin);
        ran(finallyBegin);
      } catch (const ScriptThrow& again) {
        pending = true;
        thrown = again;
      }
    } else {
      pending = true;
      thrown = t;
    }
  }
  if (h.hasFinally && h.finallySize > 0) {
    // A return in the bodies still runs the finally body; one in the finally body wins.
    bool returned = finished_;
    Value result = result_;
    finished_ = false;
    RunRange(finallyBegin, after);
    if (finished_) return;  // returned (or ended) in the finally body: nothing pending goes on
    if (pc_ != after) resume = pc_;
    finished_ = returned;
    result_ = result;
  }
  if (pending) throw thrown;
  if (!finished_) pc_ = resume;
}

void Executor::OpWith(const ActionRecord& r) {
  size_t size = r.Body().U16();
  Value object = Pop();
  if (size > end_ - pc_) {
    finished_ = true;
    return;
  }
  // with (undefined) and with (null) skip their body; other primitives lend their members.
  if (object.IsUndefined() || object.type == Value::Type::Null) {
    pc_ += size;
    return;
  }
  if (withs_.size() < 16) withs_.push_back({pc_, pc_ + size, std::move(object)});
}

}  // namespace player
