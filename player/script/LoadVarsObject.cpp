#include "player/script/LoadVarsObject.h"

#include "player/script/Realms.h"
#include "player/script/Support.h"
#include "player/script/UrlCoding.h"

namespace player {
namespace {

using Args = std::vector<Value>;

Value Load(Machine& m, const Value& self, Args& a) {
  if (self.type != Value::Type::Object || a.empty()) return Value::Bool(false);
  m.SetMember(self, "loaded", Value::Bool(false));
  return Value::Bool(RequestLoad(m, self, m.Str(a[0]), false));
}

Value Decode(Machine& m, const Value& self, Args& a) {
  if (!a.empty()) DecodeVariables(m, self, m.Str(a[0]));
  return Value();
}

// The default onData: the pairs become members (nothing came: a failed load), then onLoad.
Value OnData(Machine& m, const Value& self, Args& a) {
  const bool success = !a.empty() && !a[0].IsUndefined();
  if (success) DecodeVariables(m, self, m.Str(a[0]));
  m.SetMember(self, "loaded", Value::Bool(success));
  std::vector<Value> result{Value::Bool(success)};
  m.CallMethod(self, "onLoad", result);
  return Value();
}

// name=value&... of the enumerable members.
Value ToText(Machine& m, const Value& self, Args&) {
  if (self.type != Value::Type::Object) return Value::String("");
  Object* o = self.object;
  o->CompactOrder();
  std::string out;
  for (auto it = o->order.rbegin(); it != o->order.rend(); ++it) {
    auto found = o->props.find(*it);
    if (found == o->props.end() || (o->Flags(*it) & Object::kDontEnum)) continue;
    if (!out.empty()) out += '&';
    out += Escape(*it) + '=' + Escape(m.Str(found->second));
  }
  return Value::String(Cut(std::move(out)));
}

Value GetBytes(Machine& m, const Value& self, Args&) {
  Value loaded = m.GetMember(self, "loaded");
  return loaded.IsUndefined() ? Value() : Value::Number(0);
}
Value False(Machine&, const Value&, Args&) { return Value::Bool(false); }
Value Nothing(Machine&, const Value&, Args&) { return Value(); }
Value Ctor(Machine&, const Value&, Args&) { return Value(); }

}  // namespace

void DecodeVariables(Machine& m, const Value& target, const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    m.Charge(1);
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    size_t equals = pair.find('=');
    if (!pair.empty()) {
      const std::string name = Unescape(pair.substr(0, equals));
      const std::string value = equals == std::string::npos ? "" : Unescape(pair.substr(equals + 1));
      if (!name.empty()) m.SetMember(target, name, Value::String(value));
    }
    start = end + 1;
  }
}

bool RequestLoad(Machine& m, const Value& target, const std::string& url, bool variables) {
  // Kept in the global object's slots until delivered, so the collector sees them.
  Object* globals = MainGlobals(m.ctx);
  if (globals == nullptr || globals->slots.size() >= 1000) return false;
  Object* request = m.NewPlain();
  if (request == nullptr) return false;
  request->slots = {target, Value::String(url), Value::Bool(variables)};
  globals->slots.push_back(Value::Obj(request));
  return true;
}

void InitLoadVars(Context& ctx, Object& global) {
  auto hidden = [&](Object& o, const std::string& name, Value v) { SetBuiltin(ctx, o, name, std::move(v)); };
  Object* proto = DefineBuiltinClass(ctx, global, "LoadVars", Ctor, ctx.objectProto);
  if (proto == nullptr) return;
  const std::pair<const char*, NativeFunction> methods[] = {
      {"load", Load},         {"decode", Decode},           {"onData", OnData},
      {"toString", ToText},   {"getBytesLoaded", GetBytes}, {"getBytesTotal", GetBytes},
      {"send", False},        {"sendAndLoad", False},       {"addRequestHeader", Nothing}};
  for (const auto& [name, f] : methods) hidden(*proto, name, NewFunction(ctx, f));
  hidden(*proto, "contentType", Value::String("application/x-www-form-urlencoded"));
}

}  // namespace player
