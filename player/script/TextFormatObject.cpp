#include "player/script/TextFormatObject.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "player/TextStyles.h"
#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

// How a member's value is converted when it is set.
enum class Kind { String, Int, Margin, Color, Bool, Align, Number, TabStops };

struct Member {
  const char* name;
  Kind kind;
};

// In the order the constructor takes them, then the rest.
constexpr Member kMembers[] = {
    {"font", Kind::String},     {"size", Kind::Int},           {"color", Kind::Color},
    {"bold", Kind::Bool},       {"italic", Kind::Bool},        {"underline", Kind::Bool},
    {"url", Kind::String},      {"target", Kind::String},      {"align", Kind::Align},
    {"leftMargin", Kind::Margin}, {"rightMargin", Kind::Margin}, {"indent", Kind::Int},
    {"leading", Kind::Int},     {"blockIndent", Kind::Int},    {"tabStops", Kind::TabStops},
    {"bullet", Kind::Bool},     {"kerning", Kind::Bool},       {"letterSpacing", Kind::Number},
    {"display", Kind::String},
};
constexpr size_t kCount = sizeof(kMembers) / sizeof(kMembers[0]);
constexpr size_t kDisplay = kCount - 1;

size_t IndexOf(const char* name) {
  for (size_t i = 0; i < kCount; ++i)
    if (std::string(kMembers[i].name) == name) return i;
  return kCount;
}

// Rounded half to even; what does not fit 32 bits (NaN and the infinities too) is INT_MIN.
double RoundedInt(double n) {
  double r = std::nearbyint(n);
  if (!(r >= INT_MIN && r <= INT_MAX)) return INT_MIN;
  return r;
}

double Uint32(double n) {
  if (!std::isfinite(n)) return 0;
  double t = std::fmod(std::trunc(n), 4294967296.0);
  return t < 0 ? t + 4294967296.0 : t;
}

Value Convert(Machine& m, Kind kind, const Value& v, const Value& old) {
  if (v.IsUndefined() || v.type == Value::Type::Null) return Value::Null();
  switch (kind) {
    case Kind::String:
      return Value::String(m.Str(v));
    case Kind::Int:
      return Value::Number(RoundedInt(m.Num(v)));
    case Kind::Margin: {
      double n = m.Num(v);
      return Value::Number(n >= 0 ? RoundedInt(n) : 0);
    }
    case Kind::Color:
      return Value::Number(Uint32(m.Num(v)));
    case Kind::Bool:
      return Value::Bool(ToBoolean(v, m.version));
    case Kind::Number:
      return Value::Number(m.Num(v));
    case Kind::Align: {
      std::string s = Lower(m.Str(v));
      if (s == "left" || s == "right" || s == "center" || s == "justify") return Value::String(s);
      return old;  // an unknown alignment leaves the one set before
    }
    case Kind::TabStops: {
      if (v.type != Value::Type::Object) return Value::Null();
      double length = m.Num(m.GetMember(v, "length"));
      std::vector<Value> stops;
      if (std::isfinite(length))
        for (double i = 0; i < length && i < 1000; ++i)
          stops.push_back(Value::Number(RoundedInt(m.Num(m.GetMember(v, m.Str(Value::Number(i)))))));
      return m.NewArray(std::move(stops));
    }
  }
  return Value::Null();
}

Object* Storage(const Value& self) {
  if (self.type != Value::Type::Object || self.object->slots.size() != kCount) return nullptr;
  return self.object;
}

Value Get(Machine& m, const Value& self, Args&) {
  Object* o = Storage(self);
  if (o == nullptr || m.calling == nullptr || m.calling->nativeName == nullptr) return Value();
  size_t i = IndexOf(m.calling->nativeName);
  return i < kCount ? o->slots[i] : Value();
}

Value Set(Machine& m, const Value& self, Args& a) {
  Object* o = Storage(self);
  if (o == nullptr || m.calling == nullptr || m.calling->nativeName == nullptr) return Value();
  size_t i = IndexOf(m.calling->nativeName);
  if (i >= kCount || i == kDisplay) return Value();
  Value v = a.empty() ? Value() : a[0];
  Value converted = Convert(m, kMembers[i].kind, v, o->slots[i]);
  if (Object* again = Storage(self)) again->slots[i] = converted;
  return Value();
}

// new TextFormat(font, size, color, bold, italic, underline, url, target, align, leftMargin,
// rightMargin, indent, leading): every member null but those given.
Value Construct(Machine& m, const Value& self, Args& a) {
  if (self.type != Value::Type::Object) return Value();
  self.object->slots.assign(kCount, Value::Null());
  self.object->slots[kDisplay] = Value::String("block");
  for (size_t i = 0; i < a.size() && i < 13; ++i) {
    Value converted = Convert(m, kMembers[i].kind, a[i], Value::Null());
    if (Object* o = Storage(self)) o->slots[i] = converted;
  }
  return Value();
}

const char* const kAlignNames[] = {"left", "right", "center", "justify"};

}  // namespace

void InitTextFormat(Context& ctx, Object& global) {
  Object* proto = DefineBuiltinClass(ctx, global, "TextFormat", Construct, ctx.objectProto);
  if (proto == nullptr) return;
  for (const Member& member : kMembers) {
    Value get = NewFunction(ctx, Get), set = NewFunction(ctx, Set);
    if (get.type != Value::Type::Object || set.type != Value::Type::Object) return;
    get.object->nativeName = set.object->nativeName = member.name;
    const std::string key = ctx.version < 7 ? Lower(member.name) : member.name;
    proto->accessors[key] = {get, set};
    proto->flags[key] = Object::kDontEnum | Object::kDontDelete;
  }
}

Value FieldTextFormat(Machine& m, const EditTextData& e, bool empty, size_t begin, size_t end) {
  Value ctor = m.GetMember(Value::Obj(m.ctx.globals), "TextFormat");
  Object* o = m.NewObject();
  if (o == nullptr) return Value();
  Value proto = m.GetMember(ctor, "prototype");
  if (proto.type == Value::Type::Object) o->proto = proto.object;
  o->slots.assign(kCount, Value::Null());
  o->slots[kDisplay] = Value::String("block");
  if (empty) return Value::Obj(o);
  auto set = [&](const char* name, Value v) { o->slots[IndexOf(name)] = std::move(v); };
  set("font", Value::String(e.font && !e.font->name.empty() ? e.font->name : "Times New Roman"));
  set("size", Value::Number(std::round(e.height / 20)));
  set("color", Rgb(e.textColor));
  set("bold", Value::Bool(e.font && e.font->bold));
  set("italic", Value::Bool(e.font && e.font->italic));
  set("underline", Value::Bool(false));
  set("url", Value::String(""));
  set("target", Value::String(""));
  set("align", Value::String(kAlignNames[e.align & 3]));
  set("leftMargin", Value::Number(std::round(e.leftMargin / 20)));
  set("rightMargin", Value::Number(std::round(e.rightMargin / 20)));
  set("indent", Value::Number(std::round(e.indent / 20)));
  set("leading", Value::Number(std::round(e.leading / 20)));
  set("blockIndent", Value::Number(std::round(e.blockIndent / 20)));
  set("tabStops", m.NewArray({}));
  set("bullet", Value::Bool(false));
  set("kerning", Value::Bool(false));
  set("letterSpacing", Value::Number(0));
  // The character format of the range, where the text has formats of its own.
  end = std::min(end, e.text.size());
  if (!e.styles.empty() && begin < end) {
    const StyleRun first = StyleAt(e, begin);
    bool sameColor = true, sameUnderline = true, sameUrl = true;
    for (size_t i = 0; i < e.styles.size(); ++i) {
      const StyleRun& run = e.styles[i];
      const size_t from = i == 0 ? 0 : e.styles[i - 1].end;
      if (run.end <= begin || from >= end) continue;
      sameColor = sameColor && run.color == first.color;
      sameUnderline = sameUnderline && run.underline == first.underline;
      sameUrl = sameUrl && run.url == first.url;
    }
    set("color", sameColor ? Rgb(first.color) : Value::Null());
    set("underline", sameUnderline ? Value::Bool(first.underline) : Value::Null());
    set("url", sameUrl ? Value::String(first.url) : Value::Null());
  }
  return Value::Obj(o);
}

void ApplyTextFormat(Machine& m, const Value& format, EditTextData& e, size_t begin, size_t end) {
  if (format.type != Value::Type::Object) return;
  auto get = [&](const char* name) {
    Value v = m.GetMember(format, name);
    return v.type == Value::Type::Null ? Value() : v;
  };
  // Far past any stage, but bounded: the layout works in doubles of twips.
  auto number = [&](const char* name, double& out, double low, double limit = 1e6) {
    Value v = get(name);
    if (v.IsUndefined()) return;
    double n = m.Num(v);
    if (std::isfinite(n) && n >= low && n < limit) out = n * 20;
  };
  // Character formats for the range; the whole text's colour is the field's own too.
  end = std::min(end, e.text.size());
  const bool whole = begin == 0 && end == e.text.size();
  Value v = get("color");
  if (!v.IsUndefined()) {
    const render::Rgba color = ToRgb(m, v);
    if (whole) e.textColor = color;
    RestyleRange(e, begin, end, [&](StyleRun& r) { r.color = color; });
  }
  v = get("underline");
  if (!v.IsUndefined()) {
    const bool underline = ToBoolean(v, m.version);
    RestyleRange(e, begin, end, [&](StyleRun& r) { r.underline = underline; });
  }
  v = get("url");
  if (!v.IsUndefined()) {
    const std::string url = m.Str(v);
    RestyleRange(e, begin, end, [&](StyleRun& r) { r.url = url; });
  }
  TidyStyles(e);
  double size = e.height;
  number("size", size, 0, 2000);
  if (size > 0) e.height = size;
  number("leading", e.leading, -1e6);
  number("indent", e.indent, -1e6);
  number("blockIndent", e.blockIndent, -1e6);
  number("leftMargin", e.leftMargin, 0);
  number("rightMargin", e.rightMargin, 0);
  v = get("font");
  if (!v.IsUndefined()) {
    const std::string name = m.Str(v);
    std::shared_ptr<const Font> chosen;
    for (const auto& [id, font] : m.ctx.movie->fonts)
      if (font && !font->glyphs.empty() && font->name == name) chosen = font;
    // A font the movie does not hold is the machine's font of that name.
    if (!chosen) {
      auto named = std::make_shared<Font>();
      named->name = name;
      chosen = named;
    }
    e.font = chosen;
  }
  v = get("align");
  if (!v.IsUndefined()) {
    std::string a = Lower(m.Str(v));
    for (int i = 0; i < 4; ++i)
      if (a == kAlignNames[i]) e.align = i;
  }
}

}  // namespace player
