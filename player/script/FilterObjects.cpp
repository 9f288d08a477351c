// The filter classes keep their settings natively, in the ranges the original player kept them:
// blurs and strength 0..255, quality 0..15, colours as 0xRRGGBB with an alpha byte, angles in
// degrees below 360, gradients of at most 16 stops. Members are getters and setters on each
// class's prototype, listed by for-in; an object that no filter constructor made reads them as
// undefined.
#include "player/script/FilterObjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "player/BitmapPixels.h"
#include "player/script/GeomObjects.h"
#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

// The kind picks the class through Kinds() and decides how shared fields are read, such as whether
// matrix means the colour matrix or the kernel.
enum class Kind { Bevel, Blur, ColorMatrix, Convolution, DisplacementMap, DropShadow, Glow, GradientBevel, GradientGlow };

// This is also the size of the gradient arrays in FilterData, so a stop count has to be limited to
// it before it is used as an index.
constexpr int kMaxStops = 16;
// With 15 cells a side, a script can set at most 225 kernel entries.
constexpr int kMaxKernelSide = 15;

// One struct serves all kinds; the fields a kind does not use keep their defaults. It hangs on the
// script object as its native state, and DataOf finds it there. Script values cannot live here,
// which is why the displacement map's bitmap sits in the object's slots.
struct FilterData : NativeState {
  Kind kind = Kind::Blur;
  double distance = 4, angle = 45, blurX = 4, blurY = 4, strength = 1;
  int quality = 1;
  uint32_t color = 0, highlightColor = 0xFFFFFF;  // color: also a bevel's shadow
  uint8_t alpha = 255, highlightAlpha = 255;
  bool inner = false, knockout = false, hideObject = false;
  std::string type = "inner";
  // Gradients: 16 stops are kept; `stops` of them are in use.
  std::array<uint32_t, kMaxStops> colors{};
  std::array<uint8_t, kMaxStops> alphas{}, ratios{};
  int stops = 0;
  // Four rows of five entries. The ones at 0, 6, 12 and 18 make the identity, so an unset matrix
  // leaves colours as they are.
  std::array<double, 20> matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  // Convolution.
  int matrixX = 0, matrixY = 0;
  // The matrixX, matrixY and matrix setters keep at least matrixX times matrixY entries here;
  // there may be more.
  std::vector<double> kernel;
  double divisor = 1, bias = 0;
  bool preserveAlpha = true, clamp = true;
  // Displacement map (its bitmap is slot 0 of the object).
  int mapX = 0, mapY = 0, componentX = 0, componentY = 0;
  double scaleX = 0, scaleY = 0;
  std::string mode = "wrap";
};

// Two lists are needed because the orders differ: for a bevel, quality is the seventh member but
// the tenth argument. Each name has to be a key of Members(): an unknown argument name would be
// skipped, and an unknown member would read as undefined.
struct KindInfo {
  Kind kind;
  const char* className;
  std::vector<const char*> members;  // in for-in order
  std::vector<const char*> params;   // constructor arguments
};

// Built once and kept for the whole run. InfoOf returns references into it, and the names are
// string literals, so function objects can keep the bare pointers as their nativeName.
const std::vector<KindInfo>& Kinds() {
  static const std::vector<KindInfo> kinds = {
      {Kind::Bevel, "BevelFilter",
       {"distance", "angle", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha", "quality", "strength",
        "knockout", "blurX", "blurY", "type"},
       {"distance", "angle", "highlightColor", "highlightAlpha", "shadowColor", "shadowAlpha", "blurX", "blurY",
        "strength", "quality", "type", "knockout"}},
      {Kind::Blur, "BlurFilter", {"blurX", "blurY", "quality"}, {"blurX", "blurY", "quality"}},
      {Kind::ColorMatrix, "ColorMatrixFilter", {"matrix"}, {"matrix"}},
      {Kind::Convolution, "ConvolutionFilter",
       {"matrixX", "matrixY", "matrix", "divisor", "bias", "preserveAlpha", "clamp", "color", "alpha"},
       {"matrixX", "matrixY", "matrix", "divisor", "bias", "preserveAlpha", "clamp", "color", "alpha"}},
      {Kind::DisplacementMap, "DisplacementMapFilter",
       {"mapBitmap", "mapPoint", "componentX", "componentY", "scaleX", "scaleY", "mode", "color", "alpha"},
       {"mapBitmap", "mapPoint", "componentX", "componentY", "scaleX", "scaleY", "mode", "color", "alpha"}},
      {Kind::DropShadow, "DropShadowFilter",
       {"distance", "angle", "color", "alpha", "quality", "inner", "knockout", "blurX", "blurY", "strength",
        "hideObject"},
       {"distance", "angle", "color", "alpha", "blurX", "blurY", "strength", "quality", "inner", "knockout",
        "hideObject"}},
      {Kind::Glow, "GlowFilter",
       {"color", "alpha", "quality", "inner", "knockout", "blurX", "blurY", "strength"},
       {"color", "alpha", "blurX", "blurY", "strength", "quality", "inner", "knockout"}},
      {Kind::GradientBevel, "GradientBevelFilter",
       {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "quality", "strength", "knockout", "type"},
       {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "strength", "quality", "type",
        "knockout"}},
      {Kind::GradientGlow, "GradientGlowFilter",
       {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "quality", "strength", "knockout", "type"},
       {"distance", "angle", "colors", "alphas", "ratios", "blurX", "blurY", "strength", "quality", "type",
        "knockout"}},
  };
  return kinds;
}

const KindInfo& InfoOf(Kind kind) {
  for (const KindInfo& k : Kinds())
    if (k.kind == kind) return k;
  return Kinds().front();
}

// Most starting values come from the field initializers. A glow starts red, with blurs of 6 and
// strength 2; convolution and displacement map start with alpha 0.
FilterData Defaults(Kind kind) {
  FilterData f;
  f.kind = kind;
  if (kind == Kind::Glow) {
    f.color = 0xFF0000;
    f.blurX = f.blurY = 6;
    f.strength = 2;
  }
  if (kind == Kind::Convolution || kind == Kind::DisplacementMap) f.alpha = 0;
  return f;
}

// Gives null for values that are not objects, objects without native state and objects whose state
// is of another type, so callers have one test to make. The pointer is borrowed; the object keeps
// ownership.
FilterData* DataOf(const Value& v) {
  if (v.type != Value::Type::Object) return nullptr;
  return dynamic_cast<FilterData*>(v.object->state.get());
}

// --- Conversions of member values

double Clamped(double v, double low, double high) { return std::isnan(v) ? low : std::clamp(v, low, high); }
int Whole(Machine& m, const Value& v) { return ToInt32(m.Num(v)); }
// Keeps the low 24 bits, so 0x12FF8000 becomes 0xFF8000.
uint32_t ColorOf(Machine& m, const Value& v) { return uint32_t(ToInt32(m.Num(v))) & 0xFFFFFF; }
// An alpha of 0..1 kept as a byte: cut down, where a gradient's stops are rounded.
uint8_t AlphaByte(double a, bool round) {
  // NaN means opaque. For 0.5 the scaled value is 127.5, which is cut to 127 or, with rounding,
  // becomes 128.
  if (std::isnan(a)) return 255;
  const double scaled = std::clamp(a, 0.0, 1.0) * 255;
  return uint8_t(round ? std::floor(scaled + 0.5) : scaled);
}
bool Absent(const Value& v) { return v.type == Value::Type::Undefined || v.type == Value::Type::Null; }
// A matrix entry: null counts as no number.
double Entry(Machine& m, const Value& v) { return v.type == Value::Type::Null ? NAN : m.Num(v); }
Value At(Machine& m, const Value& list, size_t i) { return m.GetMember(list, std::to_string(i)); }
// A negative length counts as 0. There is no upper limit here, so callers cap the result or charge
// for it before they loop.
int LengthOf(Machine& m, const Value& list) { return std::max(0, Whole(m, m.GetMember(list, "length"))); }

// Each read builds a new array. Changing an entry of the array a script got does not reach the
// filter until the array is assigned back.
Value Numbers(Machine& m, const std::vector<double>& values) {
  std::vector<Value> out;
  out.reserve(values.size());
  for (double v : values) out.push_back(Value::Number(v));
  return m.NewArray(std::move(out));
}

// Grows and never shrinks: a 3 by 3 kernel has 9 entries, and after matrixX drops to 2 it needs 6
// but keeps its 9. New cells are 0.
void GrowKernel(FilterData& f) {
  const size_t cells = size_t(f.matrixX) * size_t(f.matrixY);
  if (f.kernel.size() < cells) f.kernel.resize(cells, 0);
}

// --- Members

using Getter = Value (*)(Machine& m, Object& o, FilterData& f);
using Setter = void (*)(Machine& m, Object& o, FilterData& f, const Value& v);
// Plain function pointers, so the lambdas in the table must not capture. They receive the object
// besides the settings because the bitmap lives in its slots.
struct Member {
  Getter get;
  Setter set;
};

// The conversion runs when the member is set, so the getter reports the value as kept, not as
// given: a blurX of 300 reads back as 255.
#define NUMBER_MEMBER(field, convert)                                                                   \
  Member {                                                                                              \
    [](Machine&, Object&, FilterData& f) { return Value::Number(f.field); },                             \
        [](Machine& m, Object&, FilterData& f, const Value& v) { f.field = convert(m.Num(v)); }          \
  }
// Truth depends on the script version, hence m.version.
#define BOOL_MEMBER(field)                                                                              \
  Member {                                                                                              \
    [](Machine&, Object&, FilterData& f) { return Value::Bool(f.field); },                               \
        [](Machine& m, Object&, FilterData& f, const Value& v) { f.field = ToBoolean(v, m.version); }    \
  }
#define COLOR_MEMBER(field)                                                                             \
  Member {                                                                                              \
    [](Machine&, Object&, FilterData& f) { return Value::Number(f.field); },                             \
        [](Machine& m, Object&, FilterData& f, const Value& v) { f.field = ColorOf(m, v); }             \
  }
// Kept as a byte, so fractions lose precision: 0.5 is stored as 127 and reads back as about 0.498.
#define ALPHA_MEMBER(field)                                                                             \
  Member {                                                                                              \
    [](Machine&, Object&, FilterData& f) { return Value::Number(f.field / 255.0); },                     \
        [](Machine& m, Object&, FilterData& f, const Value& v) { f.field = AlphaByte(m.Num(v), false); } \
  }

// For members without a range; NaN and infinities are kept too.
double AsIs(double v) { return v; }
double Blur(double v) { return Clamped(v, 0, 255); }
double Strength(double v) { return Clamped(v, 0, 255); }
double Scale(double v) { return Clamped(v, -65535, 65535); }
// Clamped before the cast, because converting a double that does not fit an int is undefined.
// Fractions are cut: 2.9 gives 2.
int Quality(double v) { return std::isnan(v) ? 0 : int(std::clamp(v, 0.0, 15.0)); }
int Component(double v) { return ToInt32(v); }
// The remainder keeps its sign: 450 becomes 90, and -90 stays -90.
double Degrees(double v) { return std::fmod(v, 360.0); }

// One table for all classes, looked up by member name; which class shows which name is decided in
// Kinds(). color and shadowColor share one field, as do alpha and shadowAlpha. The table is built
// once and not changed afterwards, so pointers to its entries stay valid.
const std::unordered_map<std::string, Member>& Members() {
  static const std::unordered_map<std::string, Member> table = {
      {"distance", NUMBER_MEMBER(distance, AsIs)},
      {"angle", NUMBER_MEMBER(angle, Degrees)},
      {"blurX", NUMBER_MEMBER(blurX, Blur)},
      {"blurY", NUMBER_MEMBER(blurY, Blur)},
      {"strength", NUMBER_MEMBER(strength, Strength)},
      {"quality", NUMBER_MEMBER(quality, Quality)},
      {"color", COLOR_MEMBER(color)},
      {"shadowColor", COLOR_MEMBER(color)},
      {"highlightColor", COLOR_MEMBER(highlightColor)},
      {"alpha", ALPHA_MEMBER(alpha)},
      {"shadowAlpha", ALPHA_MEMBER(alpha)},
      {"highlightAlpha", ALPHA_MEMBER(highlightAlpha)},
      {"inner", BOOL_MEMBER(inner)},
      {"knockout", BOOL_MEMBER(knockout)},
      {"hideObject", BOOL_MEMBER(hideObject)},
      {"preserveAlpha", BOOL_MEMBER(preserveAlpha)},
      {"clamp", BOOL_MEMBER(clamp)},
      {"divisor", NUMBER_MEMBER(divisor, AsIs)},
      {"bias", NUMBER_MEMBER(bias, AsIs)},
      {"componentX", NUMBER_MEMBER(componentX, Component)},
      {"componentY", NUMBER_MEMBER(componentY, Component)},
      {"scaleX", NUMBER_MEMBER(scaleX, Scale)},
      {"scaleY", NUMBER_MEMBER(scaleY, Scale)},
      {"type",
       {[](Machine&, Object&, FilterData& f) { return Value::String(f.type); },
        [](Machine& m, Object&, FilterData& f, const Value& v) {
          const std::string t = m.Str(v);
          // Any text other than inner or outer, in exactly this spelling, means full.
          f.type = t == "inner" || t == "outer" ? t : "full";
        }}},
      {"mode",
       {[](Machine&, Object&, FilterData& f) { return Value::String(f.mode); },
        [](Machine& m, Object&, FilterData& f, const Value& v) {
          const std::string mode = m.Str(v);
          // An unknown mode falls back to wrap, which is also the default.
          f.mode = mode == "clamp" || mode == "ignore" || mode == "color" ? mode : "wrap";
        }}},
      {"mapBitmap",
       {[](Machine&, Object& o, FilterData&) { return o.slots.empty() ? Value() : o.slots[0]; },
        [](Machine&, Object& o, FilterData&, const Value& v) {
          if (v.type != Value::Type::Object || !v.object->bitmap) return;  // only a bitmap is taken
          // The bitmap goes into slot 0 of the object rather than into FilterData, so whoever
          // copies the settings has to carry the slots along, as Construct and Clone do.
          o.slots.resize(1);
          o.slots[0] = v;
        }}},
      {"mapPoint",
       {[](Machine& m, Object&, FilterData& f) { return NewPoint(m, f.mapX, f.mapY); },
        [](Machine& m, Object&, FilterData& f, const Value& v) {
          const Value x = m.GetMember(v, "x"), y = m.GetMember(v, "y");
          // Both coordinates have to be there: an object with only an x gives 0, 0 and not x, 0.
          const bool point = v.type == Value::Type::Object && !x.IsUndefined() && !y.IsUndefined();
          f.mapX = point ? Whole(m, x) : 0;
          f.mapY = point ? Whole(m, y) : 0;
        }}},
      {"matrixX",
       {[](Machine&, Object&, FilterData& f) { return Value::Number(f.matrixX); },
        [](Machine& m, Object&, FilterData& f, const Value& v) {
          // Limited to 0..15 before the kernel grows, so -3 counts as 0 and 20 as 15.
          f.matrixX = std::clamp(Whole(m, v), 0, kMaxKernelSide);
          GrowKernel(f);
        }}},
      {"matrixY",
       {[](Machine&, Object&, FilterData& f) { return Value::Number(f.matrixY); },
        [](Machine& m, Object&, FilterData& f, const Value& v) {
          f.matrixY = std::clamp(Whole(m, v), 0, kMaxKernelSide);
          GrowKernel(f);
        }}},
      // A colour matrix always has 20 entries, what the array lacks reads as NaN; a kernel takes
      // the array's length (at least matrixX x matrixY).
      {"matrix",
       {[](Machine& m, Object&, FilterData& f) {
          if (f.kind == Kind::Convolution) return Numbers(m, f.kernel);
          return Numbers(m, std::vector<double>(f.matrix.begin(), f.matrix.end()));
        },
        [](Machine& m, Object&, FilterData& f, const Value& v) {
          // Null or undefined leaves the matrix as it was; the other array members do the same.
          if (Absent(v)) return;
          if (f.kind != Kind::Convolution) {
            for (size_t i = 0; i < f.matrix.size(); ++i) f.matrix[i] = Entry(m, At(m, v, i));
            return;
          }
          // Entries past the 225th are ignored. A shorter array is filled up with zeros
          // afterwards: two entries for a 3 by 3 kernel leave seven zeros.
          const int length = std::min(LengthOf(m, v), kMaxKernelSide * kMaxKernelSide);
          f.kernel.assign(size_t(length), 0);
          for (int i = 0; i < length; ++i) f.kernel[size_t(i)] = Entry(m, At(m, v, size_t(i)));
          GrowKernel(f);
        }}},
      // colors sets how many stops there are; alphas fills those stops; ratios may cut them.
      {"colors",
       {[](Machine& m, Object&, FilterData& f) {
          // Only the stops in use are shown, though the array behind them has room for 16.
          std::vector<double> out(f.colors.begin(), f.colors.begin() + f.stops);
          return Numbers(m, out);
        },
        [](Machine& m, Object&, FilterData& f, const Value& v) {
          if (Absent(v)) return;
          // Raising the count brings back whatever alpha and ratio the added stops last held, 0 at
          // first. Colours set without alphas on a new gradient are thus fully transparent.
          f.stops = std::min(LengthOf(m, v), kMaxStops);
          for (int i = 0; i < f.stops; ++i) f.colors[size_t(i)] = ColorOf(m, At(m, v, size_t(i)));
        }}},
      {"alphas",
       {[](Machine& m, Object&, FilterData& f) {
          std::vector<double> out;
          for (int i = 0; i < f.stops; ++i) out.push_back(f.alphas[size_t(i)] / 255.0);
          return Numbers(m, out);
        },
        [](Machine& m, Object&, FilterData& f, const Value& v) {
          if (Absent(v)) return;
          // Does not change the number of stops: extra entries are ignored, and an entry that is
          // not a number makes its stop opaque.
          for (int i = 0; i < f.stops; ++i) f.alphas[size_t(i)] = AlphaByte(m.Num(At(m, v, size_t(i))), true);
        }}},
      {"ratios",
       {[](Machine& m, Object&, FilterData& f) {
          std::vector<double> out(f.ratios.begin(), f.ratios.begin() + f.stops);
          return Numbers(m, out);
        },
        [](Machine& m, Object&, FilterData& f, const Value& v) {
          if (Absent(v)) return;
          // Can lower the count but not raise it: three colours with two ratios leave two stops.
          // That is why the constructor lists name colors first; ratios set while there are no
          // stops keep nothing.
          f.stops = std::min(f.stops, LengthOf(m, v));
          for (int i = 0; i < f.stops; ++i)
            f.ratios[size_t(i)] = uint8_t(Clamped(m.Num(At(m, v, size_t(i))), 0, 255));
        }}},
  };
  return table;
}

#undef NUMBER_MEMBER
#undef BOOL_MEMBER
#undef COLOR_MEMBER
#undef ALPHA_MEMBER

const Member* MemberNamed(const char* name) {
  // The lookup builds a std::string from the name, which must not be done with a null pointer.
  if (name == nullptr) return nullptr;
  auto it = Members().find(name);
  return it == Members().end() ? nullptr : &it->second;
}

// One native function serves every getter. The nativeName of the function being called says which
// member is meant; InitFilterObjects puts it there. A receiver without filter settings, such as
// the prototype itself, reads as undefined.
Value GetMemberFn(Machine& m, const Value& self, Args&) {
  FilterData* f = DataOf(self);
  const Member* member = m.calling != nullptr ? MemberNamed(m.calling->nativeName) : nullptr;
  if (f == nullptr || member == nullptr) return Value();
  return member->get(m, *self.object, *f);
}

// The counterpart of GetMemberFn, told apart by nativeName in the same way. A receiver without
// filter settings is left alone, and a missing argument counts as undefined.
Value SetMemberFn(Machine& m, const Value& self, Args& a) {
  FilterData* f = DataOf(self);
  const Member* member = m.calling != nullptr ? MemberNamed(m.calling->nativeName) : nullptr;
  if (f != nullptr && member != nullptr) member->set(m, *self.object, *f, a.empty() ? Value() : a[0]);
  return Value();
}

// --- Classes

Value FilterClass(Machine& m, Kind kind) {
  // The class is looked up through the globals at each use, so what a script has put at
  // flash.filters is what new objects get.
  if (m.ctx.globals == nullptr) return Value();
  Value filters = m.GetMember(m.GetMember(Value::Obj(m.ctx.globals), "flash"), "filters");
  return filters.type == Value::Type::Object ? m.GetMember(filters, InfoOf(kind).className) : Value();
}

// A new object of the class of `data`'s kind holding `data`.
Value Wrap(Machine& m, std::shared_ptr<FilterData> data, const std::vector<Value>& slots) {
  // Finds the class by the kind in the data. The constructor does not run, so the settings are
  // taken as they are, without conversion.
  Value ctor = FilterClass(m, data->kind);
  Object* o = m.NewObject();
  // No object could be made; callers see undefined.
  if (o == nullptr) return Value();
  // If the class cannot be found, the object is still made and keeps its settings, only without
  // the class's prototype.
  if (ctor.type == Value::Type::Object) {
    Value proto = m.GetMember(ctor, "prototype");
    if (proto.type == Value::Type::Object) o->proto = proto.object;
    o->props["__constructor__"] = ctor;
    o->flags["__constructor__"] = Object::kDontEnum;
  }
  o->state = std::move(data);
  o->slots = slots;
  return Value::Obj(o);
}

// The constructor of every kind: its arguments set the members they stand for, in order. An
// object made once stays as it was (a second super() call converts its arguments and no more).
Value Construct(Machine& m, const Value& self, Args& a) {
  // The class is known only from the nativeName of the function called, so nothing can be built
  // without it, nor without an object to build on.
  if (self.type != Value::Type::Object || m.calling == nullptr || m.calling->nativeName == nullptr) return Value();
  const KindInfo* info = nullptr;
  for (const KindInfo& k : Kinds())
    if (std::strcmp(k.className, m.calling->nativeName) == 0) info = &k;
  if (info == nullptr) return Value();
  // The settings are built aside and attached at the end, so the object stays without state while
  // the arguments are converted.
  auto data = std::make_shared<FilterData>(Defaults(info->kind));
  Object scratch;  // what the arguments set aside from the settings (a displacement map's bitmap)
  for (size_t i = 0; i < info->params.size() && i < a.size(); ++i) {
    // An undefined argument keeps the default: for a blur filter, undefined and 10 leave blurX at
    // 4 and set blurY to 10. Null is not skipped here; it goes to the member's setter.
    if (a[i].IsUndefined()) continue;
    if (const Member* member = MemberNamed(info->params[i])) member->set(m, scratch, *data, a[i]);
  }
  if (self.object->state) return Value();
  self.object->state = std::move(data);
  self.object->slots = scratch.slots;
  return Value();
}

// The settings are copied, but the slots still name the same bitmap object, so both displacement
// maps share it. The copy gets the built-in class of its kind, even when the original was made by
// a script's subclass.
Value Clone(Machine& m, const Value& self, Args&) {
  FilterData* f = DataOf(self);
  if (f == nullptr) return Value();
  return Wrap(m, std::make_shared<FilterData>(*f), self.object->slots);
}

// The constructor of BitmapFilter itself. Its objects get no settings, so clone on them gives
// undefined.
Value Nothing(Machine&, const Value&, Args&) { return Value(); }

// --- Placed filters

double Radians(double degrees) { return degrees * kPi / 180; }
double DegreesOf(double radians) { return radians * 180 / kPi; }
// Splits the colour into bytes: 0xFF8000 gives red 255, green 128 and blue 0. RgbOf joins them
// again.
swf::Rgba ColorWith(uint32_t rgb, uint8_t alpha) {
  return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha};
}
uint32_t RgbOf(const swf::Rgba& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// onTop is tested first, so a filter with both flags set reads as full.
std::string TypeOfPlaced(const swf::Filter& p) { return p.onTop ? "full" : p.inner ? "inner" : "outer"; }

// Turns a filter of the display list into script settings. The fields are written directly and not
// through the setters, so apart from the stop count no range is applied to them.
FilterData FromPlaced(const swf::Filter& p) {
  using T = swf::Filter::Type;
  static const std::pair<T, Kind> kKinds[] = {
      {T::DropShadow, Kind::DropShadow}, {T::Blur, Kind::Blur},       {T::Glow, Kind::Glow},
      {T::Bevel, Kind::Bevel},           {T::GradientGlow, Kind::GradientGlow}, {T::Convolution, Kind::Convolution},
      {T::ColorMatrix, Kind::ColorMatrix}, {T::GradientBevel, Kind::GradientBevel}};
  // A type missing from the table is treated as a blur.
  Kind kind = Kind::Blur;
  for (const auto& [type, k] : kKinds)
    if (type == p.type) kind = k;
  FilterData f = Defaults(kind);
  f.blurX = p.blurX;
  f.blurY = p.blurY;
  f.quality = p.passes;
  f.strength = p.strength;
  f.distance = p.distance;
  f.angle = DegreesOf(p.angle);
  f.color = RgbOf(p.color);
  f.alpha = p.color.a;
  f.highlightColor = RgbOf(p.highlight);
  f.highlightAlpha = p.highlight.a;
  f.inner = p.inner;
  f.knockout = p.knockout;
  // The two flags have opposite senses; ToPlaced turns it back in the same way.
  f.hideObject = !p.compositeSource;
  f.type = TypeOfPlaced(p);
  for (size_t i = 0; i < 20; ++i) f.matrix[i] = p.matrix[i];
  // Stops past the 16th are dropped, as the arrays have no room for them.
  f.stops = int(std::min<size_t>(p.gradientColors.size(), kMaxStops));
  for (int i = 0; i < f.stops; ++i) {
    f.colors[size_t(i)] = RgbOf(p.gradientColors[size_t(i)]);
    f.alphas[size_t(i)] = p.gradientColors[size_t(i)].a;
    // There may be fewer ratios than colours; a stop without one gets 0.
    f.ratios[size_t(i)] = i < int(p.gradientRatios.size()) ? p.gradientRatios[size_t(i)] : 0;
  }
  f.matrixX = p.kernelX;
  f.matrixY = p.kernelY;
  f.kernel.assign(p.kernel.begin(), p.kernel.end());
  f.divisor = p.divisor;
  f.bias = p.bias;
  f.clamp = p.clamp;
  f.preserveAlpha = p.preserveAlpha;
  return f;
}

// The way back from script settings. The stops and the kernel are appended, so p has to be a fresh
// filter. False means the kind has no placed form, which is the case for a displacement map.
bool ToPlaced(const FilterData& f, swf::Filter& p) {
  using T = swf::Filter::Type;
  static const std::pair<Kind, T> kTypes[] = {
      {Kind::DropShadow, T::DropShadow}, {Kind::Blur, T::Blur},       {Kind::Glow, T::Glow},
      {Kind::Bevel, T::Bevel},           {Kind::GradientGlow, T::GradientGlow}, {Kind::Convolution, T::Convolution},
      {Kind::ColorMatrix, T::ColorMatrix}, {Kind::GradientBevel, T::GradientBevel}};
  bool known = false;
  for (const auto& [kind, type] : kTypes) {
    if (kind != f.kind) continue;
    p.type = type;
    known = true;
  }
  if (!known) return false;
  p.blurX = f.blurX;
  p.blurY = f.blurY;
  p.passes = f.quality;
  p.strength = f.strength;
  p.distance = f.distance;
  p.angle = Radians(f.angle);
  p.color = ColorWith(f.color, f.alpha);
  p.highlight = ColorWith(f.highlightColor, f.highlightAlpha);
  p.knockout = f.knockout;
  p.compositeSource = !f.hideObject;
  // These three kinds take their placement from type, the others from the inner flag. "inner" sets
  // inner alone, "full" sets onTop alone and "outer" sets neither, which is what TypeOfPlaced
  // reads back.
  const bool typed = f.kind == Kind::Bevel || f.kind == Kind::GradientBevel || f.kind == Kind::GradientGlow;
  p.inner = typed ? f.type == "inner" : f.inner;
  p.onTop = typed && f.type == "full";
  for (size_t i = 0; i < 20; ++i) p.matrix[i] = float(f.matrix[i]);
  for (int i = 0; i < f.stops; ++i) {
    p.gradientColors.push_back(ColorWith(f.colors[size_t(i)], f.alphas[size_t(i)]));
    p.gradientRatios.push_back(f.ratios[size_t(i)]);
  }
  p.kernelX = f.matrixX;
  p.kernelY = f.matrixY;
  for (double k : f.kernel) p.kernel.push_back(float(k));
  p.divisor = float(f.divisor);
  p.bias = float(f.bias);
  p.clamp = f.clamp;
  p.preserveAlpha = f.preserveAlpha;
  return true;
}

}  // namespace

// Builds new script objects in the order of the list. If one cannot be made the whole result is
// undefined, so a script does not get a shortened list.
Value FilterArray(Machine& m, const std::vector<swf::Filter>& placed) {
  std::vector<Value> out;
  for (const swf::Filter& p : placed) {
    Value f = Wrap(m, std::make_shared<FilterData>(FromPlaced(p)), {});
    if (f.IsUndefined()) return Value();
    out.push_back(f);
  }
  return m.NewArray(std::move(out));
}

// A value that is not an object returns false and leaves placed as it was; otherwise the old list
// is replaced. Entries that are no filters, and displacement maps, are skipped: a blur, the number
// 5 and a glow give two filters.
bool ReadFilterArray(Machine& m, const Value& v, std::vector<swf::Filter>& placed) {
  if (v.type != Value::Type::Object) return false;
  placed.clear();
  const int length = LengthOf(m, v);
  // The length comes from the script, so it is charged before the loop runs.
  m.Charge(size_t(length));
  for (int i = 0; i < length; ++i) {
    FilterData* f = DataOf(At(m, v, size_t(i)));
    swf::Filter p;
    if (f != nullptr && ToPlaced(*f, p)) placed.push_back(std::move(p));
  }
  return true;
}

// The base class comes first because its prototype becomes the parent of each filter class's
// prototype. When something cannot be made, the function returns and leaves out the rest.
void InitFilterObjects(Context& ctx, Object& filters) {
  Object* base = DefineBuiltinClass(ctx, filters, "BitmapFilter", Nothing, ctx.objectProto);
  if (base == nullptr) return;
  SetBuiltin(ctx, *base, "clone", NewFunction(ctx, Clone));
  for (const KindInfo& info : Kinds()) {
    Value ctor;
    Object* proto = DefineBuiltinClass(ctx, filters, info.className, Construct, base, &ctor);
    if (proto == nullptr) return;
    // Construct compares this name with the class names to find its kind. Without it the
    // constructor would do nothing.
    ctor.object->nativeName = info.className;
    // Members and clone are listed by for-in, in this order.
    for (const char* name : info.members) {
      Value get = NewFunction(ctx, GetMemberFn), set = NewFunction(ctx, SetMemberFn);
      if (get.type != Value::Type::Object || set.type != Value::Type::Object) return;
      // Tells the shared getter and setter which member they stand for. It keeps the capitals,
      // because MemberNamed looks the name up exactly.
      get.object->nativeName = set.object->nativeName = name;
      // Before version 7 names ignore case, so the key is in lower case: blurX is stored as blurx,
      // and the spelling entry keeps the form that for-in shows.
      const std::string key = ctx.version < 7 ? Lower(name) : name;
      proto->accessors[key] = {get, set, Value()};
      proto->order.push_back(key);
      if (key != name) proto->spelling[key] = name;
    }
    // Set on each class besides the base and entered in the order last, so for-in lists it after
    // the class's own members.
    proto->props["clone"] = NewFunction(ctx, Clone);
    proto->order.push_back("clone");
  }
}

}  // namespace player
