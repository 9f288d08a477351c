#include "player/script/Deferred.h"

namespace player {

bool CallAtFrameEnd(Machine& m, const Value& function, std::vector<Value> args) {
  // As many as setInterval and setTimeout may have waiting.
  constexpr size_t kMaxWaiting = 1000;
  if (m.ctx.intervals.size() >= kMaxWaiting || function.type != Value::Type::Object) return false;
  Interval call;
  call.id = m.ctx.nextIntervalId++;
  call.function = function;
  call.args = std::move(args);
  call.next = m.ctx.Elapsed();
  call.once = true;
  call.frameEnd = true;
  m.ctx.intervals.push_back(std::move(call));
  return true;
}

}  // namespace player
