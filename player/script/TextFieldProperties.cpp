#include "player/script/TextFieldProperties.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "player/script/Support.h"

namespace player {
namespace {

using Getter = Value (*)(Machine& m, const EditTextData& e);
using Setter = void (*)(Machine& m, EditTextData& e, const Value& v);

struct Extent {
  double width = 0, height = 0;
  int lines = 0;
};

// The laid-out text's size in pixels and its number of lines.
Extent TextExtent(const EditTextData& e) {
  Extent x;
  double left = 0, right = 0, top = 0, bottom = 0;
  bool any = false;
  double lastY = NAN;
  for (const auto& run : e.runs) {
    if (!run.font || run.glyphs.empty()) continue;
    const Font& f = *run.font;
    double scale = run.height / f.emSize;
    double runTop = run.y - f.ascent * scale, runBottom = run.y + f.descent * scale;
    if (f.ascent == 0 && f.descent == 0) runTop = run.y - run.height;
    if (run.y != lastY) ++x.lines;
    lastY = run.y;
    for (const auto& [glyph, gx] : run.glyphs) {
      double advance = glyph < f.advances.size() ? f.advances[glyph] * scale : 0;
      double l = run.x + gx, r = l + advance;
      if (!any) {
        left = l, right = r, top = runTop, bottom = runBottom;
        any = true;
      }
      left = std::min(left, l);
      right = std::max(right, r);
      top = std::min(top, runTop);
      bottom = std::max(bottom, runBottom);
    }
  }
  if (any) {
    x.width = std::round((right - left) / 20);
    x.height = std::round((bottom - top) / 20);
  }
  return x;
}

const char* const kAutoSize[] = {"none", "left", "right", "center"};

struct Member {
  Getter get;
  Setter set;  // null: read-only
};

const std::unordered_map<std::string, Member>& Members() {
  static const std::unordered_map<std::string, Member> table = {
      {"multiline", {[](Machine&, const EditTextData& e) { return Value::Bool(e.multiline); },
                     [](Machine& m, EditTextData& e, const Value& v) { e.multiline = ToBoolean(v, m.version); }}},
      {"password", {[](Machine&, const EditTextData& e) { return Value::Bool(e.password); },
                    [](Machine& m, EditTextData& e, const Value& v) { e.password = ToBoolean(v, m.version); }}},
      {"selectable", {[](Machine&, const EditTextData& e) { return Value::Bool(e.selectable); },
                      [](Machine& m, EditTextData& e, const Value& v) { e.selectable = ToBoolean(v, m.version); }}},
      {"embedfonts", {[](Machine&, const EditTextData& e) { return Value::Bool(e.embedFonts); },
                      [](Machine& m, EditTextData& e, const Value& v) { e.embedFonts = ToBoolean(v, m.version); }}},
      {"condensewhite",
       {[](Machine&, const EditTextData& e) { return Value::Bool(e.condenseWhite); },
        [](Machine& m, EditTextData& e, const Value& v) { e.condenseWhite = ToBoolean(v, m.version); }}},
      {"type", {[](Machine&, const EditTextData& e) { return Value::String(e.readOnly ? "dynamic" : "input"); },
                [](Machine& m, EditTextData& e, const Value& v) {
                  std::string t = Lower(m.Str(v));
                  if (t == "input" || t == "dynamic") e.readOnly = t == "dynamic";
                }}},
      {"maxchars", {[](Machine&, const EditTextData& e) {
                      return e.maxChars > 0 ? Value::Number(e.maxChars) : Value::Null();
                    },
                    [](Machine& m, EditTextData& e, const Value& v) {
                      double n = m.Num(v);
                      e.maxChars = std::isfinite(n) && n > 0 ? int(std::min(n, 2147483647.0)) : 0;
                    }}},
      {"autosize", {[](Machine&, const EditTextData& e) { return Value::String(kAutoSize[e.autoSize & 3]); },
                    [](Machine& m, EditTextData& e, const Value& v) {
                      if (v.type == Value::Type::Boolean) {
                        e.autoSize = v.boolean ? 1 : 0;
                        return;
                      }
                      std::string s = Lower(m.Str(v));
                      e.autoSize = 0;
                      for (int i = 1; i < 4; ++i)
                        if (s == kAutoSize[i]) e.autoSize = i;
                    }}},
      {"antialiastype",
       {[](Machine&, const EditTextData& e) { return Value::String(e.advancedAntiAlias ? "advanced" : "normal"); },
        [](Machine& m, EditTextData& e, const Value& v) {
          std::string s = Lower(m.Str(v));
          if (s == "advanced" || s == "normal") e.advancedAntiAlias = s == "advanced";
        }}},
      // Kept for scripts that set them; drawing does not change with them.
      {"gridfittype", {[](Machine&, const EditTextData&) { return Value::String("pixel"); },
                       [](Machine&, EditTextData&, const Value&) {}}},
      {"sharpness", {[](Machine&, const EditTextData&) { return Value::Number(0); },
                     [](Machine&, EditTextData&, const Value&) {}}},
      {"thickness", {[](Machine&, const EditTextData&) { return Value::Number(0); },
                     [](Machine&, EditTextData&, const Value&) {}}},
      {"textwidth", {[](Machine&, const EditTextData& e) { return Value::Number(TextExtent(e).width); }, nullptr}},
      {"textheight", {[](Machine&, const EditTextData& e) { return Value::Number(TextExtent(e).height); }, nullptr}},
      // The text shown from its first line: no script scrolls it yet.
      {"scroll", {[](Machine&, const EditTextData&) { return Value::Number(1); },
                  [](Machine&, EditTextData&, const Value&) {}}},
      {"hscroll", {[](Machine&, const EditTextData&) { return Value::Number(0); },
                   [](Machine&, EditTextData&, const Value&) {}}},
      {"maxhscroll", {[](Machine&, const EditTextData&) { return Value::Number(0); }, nullptr}},
      {"maxscroll", {[](Machine&, const EditTextData& e) {
                       // Lines past those the box shows, one line at least.
                       Extent x = TextExtent(e);
                       double boxHeight = (double(e.bounds.yMax) - e.bounds.yMin) / 20 - 4;
                       if (x.lines <= 1 || x.height <= boxHeight) return Value::Number(1);
                       double lineHeight = x.height / x.lines;
                       int shown = std::max(1, int(std::floor(boxHeight / lineHeight)));
                       return Value::Number(std::max(1, x.lines - shown + 1));
                     },
                     nullptr}},
      {"bottomscroll", {[](Machine&, const EditTextData& e) {
                          Extent x = TextExtent(e);
                          double boxHeight = (double(e.bounds.yMax) - e.bounds.yMin) / 20 - 4;
                          if (x.lines <= 1) return Value::Number(1);
                          double lineHeight = x.height / x.lines;
                          int shown = std::max(1, int(std::floor(boxHeight / lineHeight)));
                          return Value::Number(std::min(x.lines, shown));
                        },
                        nullptr}},
  };
  return table;
}

}  // namespace

bool GetTextFieldProperty(Machine& m, DisplayObject& d, const std::string& lowerName, Value& out) {
  const EditTextData* e = IsField(d) ? d.Field() : nullptr;
  if (e == nullptr) return false;
  auto it = Members().find(lowerName);
  if (it == Members().end()) return false;
  m.Charge(e->runs.size() / 8 + 1);
  out = it->second.get(m, *e);
  return true;
}

bool SetTextFieldProperty(Machine& m, DisplayObject& d, const std::string& lowerName, const Value& v) {
  if (!IsField(d)) return false;
  auto it = Members().find(lowerName);
  if (it == Members().end()) return false;
  if (it->second.set == nullptr) return true;
  if (EditTextData* e = d.MutableField()) it->second.set(m, *e, v);
  return true;
}

}  // namespace player
