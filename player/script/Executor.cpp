/*
 * Runs a stretch of action records against a bounded value stack. Execute hands the block's range
 * to RunRange, which reads a record, moves the position past it and calls the handler that the
 * code selects from one shared table. Handlers work through the stack, the position and the
 * finished flag, so a jump or a return takes effect when the loop tests them again. Spent stack or
 * string allowances leave as OutOfBudget, while a spent action budget just ends the loop.
 */
#include "player/script/Executor.h"

#include <array>

namespace player {

std::shared_ptr<DisplayObject> Hold(DisplayObject* d) {
  return d != nullptr ? d->weak_from_this().lock() : nullptr;
}

// Bytes from 0x80 up become two: 0xE9 gives 0xC3 0xA9.
std::string Latin1ToUtf8(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

// Action code -> handler; null for codes the interpreter steps over.
const std::array<OpHandler, 256>& Handlers() {
  static const std::array<OpHandler, 256> table = [] {
    std::array<OpHandler, 256> t{};
    for (const auto* group : {&StackOps(), &ControlOps(), &VariableOps(), &ObjectOps(), &TimelineOps()})
      for (const OpEntry& e : *group) t[size_t(e.code)] = e.handler;
    return t;
  }();
  return table;
}

}  // namespace

Executor::Executor(Machine& m, const ActionBlock& block, size_t begin, size_t end, Activation& act)
    : m_(m), ctx_(m.ctx), block_(block), data_(block->data()), begin_(begin), end_(end), act_(act),
      base_(act.target) {}

void Executor::Push(Value v) {
  if (v.type == Value::Type::String) {
    if (v.string.size() > ctx_.stringBudget) throw OutOfBudget();
    ctx_.stringBudget -= v.string.size();
  }
  if (stack_.size() >= kMaxStack) throw OutOfBudget();
  stack_.push_back(std::move(v));
}

// The count lies on top, then the arguments, first one uppermost. NaN, zero or a negative count
// gives none; 2.7 gives two. Beyond kMaxArgs the rest stay on the stack.
std::vector<Value> Executor::PopArgs() {
  double n = m_.Num(Pop());
  std::vector<Value> args;
  if (!(n > 0)) return args;
  size_t count = n > double(kMaxArgs) ? kMaxArgs : size_t(n);
  for (size_t i = 0; i < count; ++i) args.push_back(Pop());
  return args;
}

Value Executor::Execute() {
  RunRange(begin_, end_);
  return result_;
}

void Executor::RunRange(size_t begin, size_t end) {
  const auto& handlers = Handlers();
  pc_ = begin;
  while (!finished_ && pc_ >= begin && pc_ < end) {
    if (ctx_.actionBudget <= 0) {
      finished_ = true;
      break;
    }
    --ctx_.actionBudget;
    while (!withs_.empty() && (pc_ >= withs_.back().end || pc_ < withs_.back().begin)) withs_.pop_back();
    swf::ActionRecord record;
    if (!swf::ReadActionRecord(data_, pc_, end_, record)) {
      // The end of the code, or a record that does not fit: the block ends.
      finished_ = true;
      break;
    }
    // Set before the handler runs, so that a handler which moves the position has the last word.
    pc_ = record.next;
    if (OpHandler h = handlers[size_t(record.code)]) (this->*h)(record);
  }
}

}  // namespace player
