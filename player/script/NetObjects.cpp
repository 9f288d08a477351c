// NetConnection and NetStream without a network. connect(null) is the local connection that
// streams play files through: it succeeds at once (after closing one that was open). A URL names
// a server that cannot be reached; an http one is a remoting gateway, which the original took
// without a word and which close() tells of. A NetStream plays files beside the movie: one that
// is not there reports NetStream.Play.StreamNotFound, one that is starts (its pictures are not
// decoded). Status events are objects {level, code} given to onStatus.
#include "player/script/NetObjects.h"

#include "player/script/Deferred.h"
#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

// Hidden members: how a connection is open and what a stream plays.
constexpr const char* kOpen = "__open";  // "local", "gateway" or absent
constexpr const char* kStreamConnection = "__connection";

Value Hidden(const Value& self, const char* name) {
  if (self.type != Value::Type::Object) return Value();
  auto it = self.object->props.find(name);
  return it == self.object->props.end() ? Value() : it->second;
}
void SetHidden(const Value& self, const char* name, Value v) {
  if (self.type != Value::Type::Object) return;
  self.object->props[name] = std::move(v);
  self.object->flags[name] = Object::kDontEnum;
}
void Unset(const Value& self, const char* name) {
  if (self.type == Value::Type::Object) self.object->props.erase(name);
}

Value StatusInfo(Machine& m, const char* level, const std::string& code) {
  Object* info = m.NewPlain();
  if (info == nullptr) return Value();
  Value v = Value::Obj(info);
  m.SetMember(v, "code", Value::String(code));
  m.SetMember(v, "level", Value::String(level));
  return v;
}

void TellStatus(Machine& m, const Value& target, const char* level, const std::string& code) {
  Args args{StatusInfo(m, level, code)};
  m.CallMethod(target, "onStatus", args);
}

// A status event at the end of the frame: args are the target, the level and the code.
Value DeferredStatus(Machine& m, const Value&, Args& a) {
  if (a.size() < 3) return Value();
  TellStatus(m, a[0], m.Str(a[1]).c_str(), m.Str(a[2]));
  return Value();
}

void TellStatusLater(Machine& m, const Value& target, const char* level, const std::string& code) {
  Value fn = NewFunction(m.ctx, DeferredStatus);
  CallAtFrameEnd(m, fn, {target, Value::String(level), Value::String(code)});
}

// --- NetConnection

Value ConnectionCtor(Machine& m, const Value& self, Args&) {
  m.SetMember(self, "isConnected", Value::Bool(false));
  return Value();
}

bool CloseConnection(Machine& m, const Value& self) {
  const Value open = Hidden(self, kOpen);
  if (open.IsUndefined()) return false;
  Unset(self, kOpen);
  m.SetMember(self, "isConnected", Value::Bool(false));
  TellStatus(m, self, "status", "NetConnection.Connect.Closed");
  // A gateway connection tells its closing once more, without an event.
  if (open.type == Value::Type::String && open.string == "gateway") {
    Args none;
    m.CallMethod(self, "onStatus", none);
  }
  return true;
}

Value Connect(Machine& m, const Value& self, Args& a) {
  if (self.type != Value::Type::Object) return Value::Bool(false);
  CloseConnection(m, self);
  const Value url = a.empty() ? Value() : a[0];
  if (url.type == Value::Type::Undefined || url.type == Value::Type::Null) {
    m.SetMember(self, "uri", Value::String("null"));
    SetHidden(self, kOpen, Value::String("local"));
    m.SetMember(self, "isConnected", Value::Bool(true));
    TellStatus(m, self, "status", "NetConnection.Connect.Success");
    return Value::Bool(true);
  }
  const std::string text = m.Str(url);
  m.SetMember(self, "uri", Value::String(text));
  if (Lower(text).rfind("http", 0) == 0) {
    SetHidden(self, kOpen, Value::String("gateway"));
    return Value::Bool(true);
  }
  // A media server: nothing is reached.
  TellStatusLater(m, self, "error", "NetConnection.Connect.Failed");
  return Value::Bool(true);
}

Value CloseFn(Machine& m, const Value& self, Args&) {
  CloseConnection(m, self);
  return Value();
}

Value Nothing(Machine&, const Value&, Args&) { return Value(); }

// --- NetStream

Value StreamCtor(Machine& m, const Value& self, Args& a) {
  if (!a.empty()) SetHidden(self, kStreamConnection, a[0]);
  for (const char* name : {"time", "bytesLoaded", "bytesTotal", "bufferLength", "bufferTime", "currentFps"})
    m.SetMember(self, name, Value::Number(name == std::string("bufferTime") ? 0.1 : 0));
  return Value();
}

Value Play(Machine& m, const Value& self, Args& a) {
  if (self.type != Value::Type::Object || a.empty()) return Value();
  const Value connection = Hidden(self, kStreamConnection);
  const Value open = Hidden(connection, kOpen);
  if (open.type != Value::Type::String || open.string != "local") return Value();
  std::string bytes;
  const std::string name = m.Str(a[0]);
  const bool found = m.ctx.readFile && m.ctx.readFile(name, bytes);
  if (!found) {
    TellStatusLater(m, self, "error", "NetStream.Play.StreamNotFound");
    return Value();
  }
  m.SetMember(self, "bytesLoaded", Value::Number(double(bytes.size())));
  m.SetMember(self, "bytesTotal", Value::Number(double(bytes.size())));
  TellStatusLater(m, self, "status", "NetStream.Play.Start");
  return Value();
}

Value StreamClose(Machine& m, const Value& self, Args&) {
  m.SetMember(self, "time", Value::Number(0));
  return Value();
}

}  // namespace

void InitNetObjects(Context& ctx, Object& global) {
  if (Object* proto = DefineBuiltinClass(ctx, global, "NetConnection", ConnectionCtor, ctx.objectProto)) {
    const std::pair<const char*, NativeFunction> methods[] = {
        {"connect", Connect}, {"close", CloseFn}, {"call", Nothing}, {"addHeader", Nothing}};
    for (const auto& [name, f] : methods) SetBuiltin(ctx, *proto, name, NewFunction(ctx, f));
  }
  if (Object* proto = DefineBuiltinClass(ctx, global, "NetStream", StreamCtor, ctx.objectProto)) {
    const std::pair<const char*, NativeFunction> methods[] = {
        {"play", Play},           {"close", StreamClose},     {"pause", Nothing},
        {"seek", Nothing},        {"setBufferTime", Nothing}, {"attachAudio", Nothing},
        {"attachVideo", Nothing}, {"publish", Nothing},       {"receiveAudio", Nothing},
        {"receiveVideo", Nothing}};
    for (const auto& [name, f] : methods) SetBuiltin(ctx, *proto, name, NewFunction(ctx, f));
  }
}

}  // namespace player
