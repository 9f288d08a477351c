// ASnative and its companions. Each category lists where its functions live after start-up and
// their names in index order; an index the category does not fill still gives a function, one
// that does what the category's dispatcher does with an unknown index.
#include "player/script/NativeTable.h"

#include <cmath>
#include <limits>

#include "player/script/Executor.h"
#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

Value Nothing(Machine&, const Value&, Args&) { return Value(); }

// Math's dispatcher reads the first two arguments before it looks at the index.
Value UnknownMath(Machine& m, const Value&, Args& a) {
  for (size_t i = 0; i < a.size() && i < 2; ++i) m.Num(a[i]);
  return Value::Number(std::numeric_limits<double>::quiet_NaN());
}

Value TraceNative(Machine& m, const Value&, Args& a) {
  TraceValue(m, a.empty() ? Value() : a[0]);
  return Value();
}

struct Category {
  uint32_t id;
  const char* holder;  // a path from _global ("" for _global itself)
  uint32_t first;      // the index of the first name
  const char* names;   // comma-separated; an empty name leaves its index unfilled
};

// The original player's numbering of its built-ins.
constexpr Category kCategories[] = {
    {100, "", 0, "escape,unescape,parseInt,parseFloat,trace,updateAfterEvent,isNaN,isFinite"},
    {101, "Object.prototype", 0, "watch,unwatch,addProperty,valueOf,toString,hasOwnProperty,isPrototypeOf,isPropertyEnumerable"},
    {101, "Object", 8, "registerClass"},
    {103, "Date.prototype", 0,
     "getFullYear,getYear,getMonth,getDate,getDay,getHours,getMinutes,getSeconds,getMilliseconds,setFullYear,"
     "setMonth,setDate,setHours,setMinutes,setSeconds,setMilliseconds,getTime,setTime,getTimezoneOffset,toString,"
     "setYear"},
    {103, "Date.prototype", 128,
     "getUTCFullYear,getUTCYear,getUTCMonth,getUTCDate,getUTCDay,getUTCHours,getUTCMinutes,getUTCSeconds,"
     "getUTCMilliseconds,setUTCFullYear,setUTCMonth,setUTCDate,setUTCHours,setUTCMinutes,setUTCSeconds,"
     "setUTCMilliseconds"},
    {103, "Date", 257, "UTC"},
    {106, "Number.prototype", 0, "valueOf,toString"},
    {107, "Boolean.prototype", 0, "valueOf,toString"},
    {200, "Math", 0, "abs,min,max,sin,cos,atan2,tan,exp,log,sqrt,round,random,floor,ceil,atan,asin,acos,pow"},
    {251, "String.prototype", 1,
     "valueOf,toString,toUpperCase,toLowerCase,charAt,charCodeAt,concat,indexOf,lastIndexOf,slice,substring,split,"
     "substr"},
    {251, "String", 14, "fromCharCode"},
    {252, "Array.prototype", 1, "push,pop,concat,shift,unshift,slice,join,splice,toString,sort,reverse,sortOn"},
};

uint64_t NativeKey(uint32_t category, uint32_t index) { return (uint64_t(category) << 32) | index; }

std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    names.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

Object* Member(Context& ctx, Object* o, const std::string& name) {
  if (o == nullptr) return nullptr;
  auto it = o->props.find(ctx.version < 7 ? Lower(name) : name);
  return it != o->props.end() && it->second.type == Value::Type::Object ? it->second.object : nullptr;
}

// The function numbered (category, index) as a new function object; undefined for a category
// the player does not know.
Value NativeFunctionFor(Machine& m, uint32_t category, uint32_t index) {
  if (m.ctx.nativeCategories.count(category) == 0) return Value();
  auto it = m.ctx.natives.find(NativeKey(category, index));
  NativeFunction f = category == 200 ? UnknownMath : Nothing;
  const char* name = nullptr;
  if (it != m.ctx.natives.end()) {
    f = it->second.first;
    name = it->second.second;
  }
  Value fn = NewFunction(m.ctx, f);
  if (fn.type == Value::Type::Object) fn.object->nativeName = name;
  return fn;
}

// ASnative(category, index): both given, and nothing more.
Value AsNative(Machine& m, const Value&, Args& a) {
  if (a.size() != 2) return Value();
  uint32_t category = uint32_t(ToInt32(m.Num(a[0])));
  uint32_t index = uint32_t(ToInt32(m.Num(a[1])));
  return NativeFunctionFor(m, category, index);
}

// A name's leading version mark: "6" to "9" and "10" make a member that movies of older
// versions do not see; a lone "1" is dropped; other digits stay part of the name.
uint16_t VersionMark(std::string& name) {
  if (name.empty()) return 0;
  switch (name[0]) {
    case '6': name.erase(0, 1); return Object::kFromSwf6;
    case '7': name.erase(0, 1); return Object::kFromSwf7;
    case '8': name.erase(0, 1); return Object::kFromSwf8;
    case '9': name.erase(0, 1); return Object::kFromSwf9;
    case '1':
      if (name.size() > 1 && name[1] == '0') {
        name.erase(0, 2);
        return Object::kFromSwf10;
      }
      name.erase(0, 1);
      return 0;
    default: return 0;
  }
}

// The object and its numbered names of ASSetNative and ASSetNativeAccessor: (object, category,
// names, first index); false when one is missing.
bool NativeArgs(Machine& m, Args& a, Object*& o, uint32_t& category, std::vector<std::string>& names,
                uint32_t& first) {
  if (a.size() < 3) return false;
  if (a[0].type == Value::Type::Object) {
    o = a[0].object;
  } else if (auto d = a[0].Target()) {
    o = d->Vars();
  } else {
    return false;
  }
  if (o == nullptr) return false;
  category = uint32_t(ToInt32(m.Num(a[1])));
  names = SplitNames(m.Str(a[2]));
  first = a.size() > 3 ? uint32_t(ToInt32(m.Num(a[3]))) : 0;
  return true;
}

void MarkVersion(Object& o, const std::string& key, uint16_t mark) {
  if (mark != 0) o.flags[key] = uint16_t(o.Flags(key) | mark);
}

// ASSetNative(object, category, "name,name,...", first index): each name a function by number.
Value AsSetNative(Machine& m, const Value&, Args& a) {
  Object* o = nullptr;
  uint32_t category = 0, index = 0;
  std::vector<std::string> names;
  if (!NativeArgs(m, a, o, category, names, index)) return Value();
  for (std::string& name : names) {
    uint32_t i = index++;
    uint16_t mark = VersionMark(name);
    if (name.empty()) continue;
    std::string key = m.Key(name);
    o->Set(key, NativeFunctionFor(m, category, i), name);
    MarkVersion(*o, key, mark);
  }
  return Value();
}

// ASSetNativeAccessor(object, category, "name,...", first index): each name a member read and
// written through functions by number, the getter at an even step from the first index and the
// setter after it. A plain member of that name gives way, keeping its place in the order.
Value AsSetNativeAccessor(Machine& m, const Value&, Args& a) {
  Object* o = nullptr;
  uint32_t category = 0, index = 0;
  std::vector<std::string> names;
  if (!NativeArgs(m, a, o, category, names, index)) return Value();
  for (std::string& name : names) {
    uint32_t getter = index;
    index += 2;
    uint16_t mark = VersionMark(name);
    if (name.empty()) continue;
    std::string key = m.Key(name);
    Object::Accessor& accessor = o->accessors[key];
    auto plain = o->props.find(key);
    if (plain != o->props.end()) {
      accessor.stored = plain->second;
      o->props.erase(plain);
    } else {
      o->order.push_back(key);
    }
    accessor.get = NativeFunctionFor(m, category, getter);
    accessor.set = NativeFunctionFor(m, category, getter + 1);
    MarkVersion(*o, key, mark);
  }
  return Value();
}

}  // namespace

void InitNativeTable(Context& ctx, Object& global) {
  for (const Category& c : kCategories) {
    ctx.nativeCategories.insert(c.id);
    Object* holder = &global;
    std::string path = c.holder;
    for (size_t start = 0; !path.empty() && start <= path.size() && holder != nullptr;) {
      size_t dot = path.find('.', start);
      if (dot == std::string::npos) dot = path.size();
      holder = Member(ctx, holder, path.substr(start, dot - start));
      start = dot + 1;
    }
    if (holder == nullptr) continue;
    uint32_t index = c.first;
    for (const std::string& name : SplitNames(c.names)) {
      uint32_t i = index++;
      Object* fn = Member(ctx, holder, name);
      if (fn != nullptr && fn->native != nullptr) ctx.natives[NativeKey(c.id, i)] = {fn->native, fn->nativeName};
    }
  }
  ctx.natives[NativeKey(100, 4)] = {TraceNative, nullptr};
  const std::pair<const char*, NativeFunction> functions[] = {
      {"ASnative", AsNative}, {"ASSetNative", AsSetNative}, {"ASSetNativeAccessor", AsSetNativeAccessor}};
  for (const auto& [name, f] : functions) SetBuiltin(ctx, global, name, NewFunction(ctx, f));
}

}  // namespace player
