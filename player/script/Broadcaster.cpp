#include "player/script/Broadcaster.h"

#include "player/ArrayElements.h"
#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

// At most this many listeners on one list: each message calls every one of them.
constexpr size_t kMaxListeners = 10000;

// The list of listeners, or null when a script replaced it with something that is no object.
Object* ListOf(Machine& m, const Value& self) {
  Value list = m.GetMember(self, "_listeners");
  return list.type == Value::Type::Object ? list.object : nullptr;
}

bool Drop(std::vector<Value>& items, const Value& listener) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (StrictEquals(items[i], listener)) {
      items.erase(items.begin() + std::ptrdiff_t(i));
      return true;
    }
  }
  return false;
}

// A listener already on the list moves to its end.
Value AddListener(Machine& m, const Value& self, Args& a) {
  Object* list = ListOf(m, self);
  if (list == nullptr || a.empty()) return Value::Bool(true);
  std::vector<Value> items = ElementValues(*list);
  Drop(items, a[0]);
  if (items.size() < kMaxListeners) items.push_back(a[0]);
  InitArray(*list, std::move(items));
  return Value::Bool(true);
}

Value RemoveListener(Machine& m, const Value& self, Args& a) {
  Object* list = ListOf(m, self);
  if (list == nullptr || a.empty()) return Value::Bool(false);
  std::vector<Value> items = ElementValues(*list);
  if (!Drop(items, a[0])) return Value::Bool(false);
  InitArray(*list, std::move(items));
  return Value::Bool(true);
}

// broadcastMessage(name, args...): name(args...) on every listener that has it, in list order;
// a handler may change the list, so a copy is walked.
Value BroadcastMessage(Machine& m, const Value& self, Args& a) {
  Object* list = ListOf(m, self);
  if (list == nullptr || a.empty()) return Value();
  const std::string name = m.Str(a[0]);
  const std::vector<Value> each = ElementValues(*list);
  for (const Value& listener : each) {
    Args copy(a.begin() + 1, a.end());
    m.CallMethod(listener, name, copy);
  }
  return Value();
}

}  // namespace

Object* NewListenerArray(Context& ctx) {
  Object* list = ctx.heap.New();
  if (list == nullptr) return nullptr;
  InitArray(*list, {});
  list->proto = ctx.arrayProto;
  return list;
}

void AddBroadcasterMethods(Context& ctx, Object& o) {
  const std::pair<const char*, NativeFunction> methods[] = {
      {"addListener", AddListener}, {"removeListener", RemoveListener}, {"broadcastMessage", BroadcastMessage}};
  for (const auto& [name, f] : methods) {
    Value fn = NewFunction(ctx, f);
    if (fn.type != Value::Type::Object) return;
    SetBuiltin(ctx, o, name, fn);
  }
}

void MakeBroadcaster(Context& ctx, Object& o) {
  Object* list = NewListenerArray(ctx);
  if (list == nullptr) return;
  SetBuiltin(ctx, o, "_listeners", Value::Obj(list));
  AddBroadcasterMethods(ctx, o);
}

}  // namespace player
