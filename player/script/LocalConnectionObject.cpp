#include "player/script/LocalConnectionObject.h"

#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

Value Ctor(Machine&, const Value&, Args&) { return Value(); }
Value Domain(Machine&, const Value&, Args&) { return Value::String("localhost"); }

// connect(name): the name is taken for this object; false without a name or when it holds one.
Value Connect(Machine& m, const Value& self, Args& a) {
  if (self.type != Value::Type::Object || a.empty() || a[0].type != Value::Type::String || a[0].string.empty())
    return Value::Bool(false);
  const std::string key = m.Key("__channel");
  if (self.object->props.count(key) != 0) return Value::Bool(false);
  self.object->Set(key, a[0]);
  self.object->flags[key] = Object::kDontEnum;
  return Value::Bool(true);
}

Value Close(Machine& m, const Value& self, Args&) {
  if (self.type == Value::Type::Object) self.object->props.erase(m.Key("__channel"));
  return Value();
}

// send(channel, method, ...): accepted (true) when it names a channel and a method; nobody
// receives it.
Value Send(Machine& m, const Value&, Args& a) {
  return Value::Bool(a.size() >= 2 && !m.Str(a[0]).empty() && !m.Str(a[1]).empty());
}

}  // namespace

void InitLocalConnection(Context& ctx, Object& global) {
  Object* proto = DefineBuiltinClass(ctx, global, "LocalConnection", Ctor, ctx.objectProto);
  if (proto == nullptr) return;
  const std::pair<const char*, NativeFunction> methods[] = {
      {"domain", Domain}, {"connect", Connect}, {"close", Close}, {"send", Send}};
  for (const auto& [name, f] : methods) SetBuiltin(ctx, *proto, name, NewFunction(ctx, f));
}

}  // namespace player
