#include "player/script/FieldBroadcaster.h"

#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

// The array of listeners, or null when a script replaced it with something else.
Object* ListOf(Machine& m, const Value& self) {
  Value list = m.GetMember(self, "_listeners");
  return list.type == Value::Type::Object ? list.object : nullptr;
}

// A listener already on the list moves to its end.
Value AddListener(Machine& m, const Value& self, Args& a) {
  Object* list = ListOf(m, self);
  if (list == nullptr || a.empty()) return Value::Bool(true);
  auto& items = list->elements;
  for (size_t i = 0; i < items.size(); ++i) {
    if (StrictEquals(items[i], a[0])) {
      items.erase(items.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  if (items.size() < 10000) items.push_back(a[0]);
  return Value::Bool(true);
}

Value RemoveListener(Machine& m, const Value& self, Args& a) {
  Object* list = ListOf(m, self);
  if (list == nullptr || a.empty()) return Value::Bool(false);
  auto& items = list->elements;
  for (size_t i = 0; i < items.size(); ++i) {
    if (StrictEquals(items[i], a[0])) {
      items.erase(items.begin() + std::ptrdiff_t(i));
      return Value::Bool(true);
    }
  }
  return Value::Bool(false);
}

// broadcastMessage(name, args...): name(args...) on every listener that has it, in list order;
// a handler may change the list, so a copy is walked.
Value BroadcastMessage(Machine& m, const Value& self, Args& a) {
  Object* list = ListOf(m, self);
  if (list == nullptr || a.empty()) return Value();
  const std::string name = m.Str(a[0]);
  const std::vector<Value> each = list->elements;
  for (const Value& listener : each) {
    Args copy(a.begin() + 1, a.end());
    m.CallMethod(listener, name, copy);
  }
  return Value();
}

}  // namespace

void AddFieldBroadcasting(Context& ctx, Object& textFieldProto) {
  const std::pair<const char*, NativeFunction> methods[] = {
      {"addListener", AddListener}, {"removeListener", RemoveListener}, {"broadcastMessage", BroadcastMessage}};
  for (const auto& [name, f] : methods) {
    Value fn = NewFunction(ctx, f);
    if (fn.type != Value::Type::Object) return;
    SetBuiltin(ctx, textFieldProto, name, fn);
  }
}

void StartFieldListeners(Context& ctx, DisplayObject& field, Object& vars) {
  auto held = field.weak_from_this().lock();
  if (ctx.arrayProto == nullptr || !held) return;
  Object* list = ctx.heap.New();
  if (list == nullptr) return;
  list->isArray = true;
  list->proto = ctx.arrayProto;
  list->elements.push_back(Value::Display(held));
  SetBuiltin(ctx, vars, "_listeners", Value::Obj(list));
}

}  // namespace player
