#include "player/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>

#include "player/DeviceText.h"
#include "player/ShapeBuilder.h"
#include "player/TextStyles.h"
#include "swf/Shape.h"

namespace player {
namespace {

render::Path ReadGlyphAt(swf::Reader& table, size_t from, size_t to) {
  if (from >= to || to > table.Size()) return {};
  swf::Reader g(table.Current() - table.Position() + from, to - from);
  std::vector<swf::ShapeRecord> records;
  try {
    unsigned fillBits = g.UB(4);
    unsigned lineBits = g.UB(4);
    swf::ReadShapeRecords(g, 1, fillBits, lineBits, nullptr, records);
  } catch (const swf::ParseError&) {
  }
  return BuildGlyph(records);
}

}  // namespace

namespace {

struct Entity {
  const char* name;
  const char* text;
};
constexpr Entity kEntities[] = {{"&amp;", "&"}, {"&lt;", "<"},   {"&gt;", ">"},
                                {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", "\xC2\xA0"}};

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The tag's name, lower case, with a leading '/' for a closing tag.
std::string TagName(const std::string& tag) {
  std::string name;
  for (char c : tag) {
    if (IsSpace(c) || (c == '/' && !name.empty())) break;
    name += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

}  // namespace

namespace {

// The value of attribute `name` (lower case) of a tag's text, quoted with ' or " or bare; false
// when the tag has none.
bool AttributeOf(const std::string& tag, const char* name, std::string& value) {
  size_t i = 0;
  while (i < tag.size() && !IsSpace(tag[i])) ++i;  // the tag's name
  const std::string wanted = name;
  while (i < tag.size()) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    size_t start = i;
    while (i < tag.size() && tag[i] != '=' && !IsSpace(tag[i])) ++i;
    std::string key = tag.substr(start, i - start);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    std::string v;
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
      const char quote = tag[i++];
      size_t close = tag.find(quote, i);
      if (close == std::string::npos) close = tag.size();
      v = tag.substr(i, close - i);
      i = close + 1;
    } else {
      start = i;
      while (i < tag.size() && !IsSpace(tag[i])) ++i;
      v = tag.substr(start, i - start);
    }
    if (key == wanted) {
      value = v;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string PlainText(const std::string& html, bool paragraphs, bool condenseWhite, const StyleRun* base,
                      std::vector<StyleRun>* styles) {
  std::string out;
  // The formats of the tags open now: font, u and a each change the one before them. Nesting
  // deeper than this shows the deepest format kept.
  constexpr size_t kMaxOpen = 256;
  std::vector<std::pair<std::string, StyleRun>> open;
  auto current = [&]() -> const StyleRun* { return open.empty() ? base : &open.back().second; };
  // A paragraph's end shows as a break only when more text follows it.
  bool pendingBreak = false;
  auto text = [&](const std::string& t) {
    if (pendingBreak) out += '\r';
    pendingBreak = false;
    out += t;
    if (styles == nullptr || current() == nullptr) return;
    if (!styles->empty() && styles->back() == *current()) {
      styles->back().end = out.size();
    } else {
      styles->push_back(*current());
      styles->back().end = out.size();
    }
  };
  for (size_t i = 0; i < html.size(); ++i) {
    char c = html[i];
    if (c == '<') {
      size_t end = html.find('>', i);
      if (end == std::string::npos) break;
      const std::string tag = html.substr(i + 1, end - i - 1);
      const std::string name = TagName(tag);
      if (paragraphs && (name == "br" || name == "/li")) text("\r");
      if (paragraphs && (name == "/p" || name == "p") && !out.empty() && out.back() != '\r') pendingBreak = true;
      if (base != nullptr && (name == "font" || name == "u" || name == "a") && open.size() < kMaxOpen) {
        StyleRun style = *current();
        std::string value;
        if (name == "font" && AttributeOf(tag, "color", value)) ParseHtmlColor(value, style.color);
        if (name == "u") style.underline = true;
        if (name == "a" && AttributeOf(tag, "href", value)) style.url = value;
        open.emplace_back(name, style);
      } else if (base != nullptr && (name == "/font" || name == "/u" || name == "/a")) {
        // Closes the last tag of its name and those opened inside it.
        for (size_t k = open.size(); k-- > 0;) {
          if (open[k].first == name.substr(1)) {
            open.resize(k);
            break;
          }
        }
      }
      i = end;
    } else if (c == '&') {
      bool done = false;
      for (const auto& e : kEntities) {
        size_t n = std::char_traits<char>::length(e.name);
        if (html.compare(i, n, e.name) == 0) {
          text(e.text);
          i += n - 1;
          done = true;
          break;
        }
      }
      if (!done) text("&");
    } else if (condenseWhite && IsSpace(c)) {
      // A run of white space is one space.
      while (i + 1 < html.size() && IsSpace(html[i + 1])) ++i;
      text(" ");
    } else if (c == '\n' || c == '\r') {
      // A line end in the markup breaks the text; "\r\n" is one.
      if (c == '\r' && i + 1 < html.size() && html[i + 1] == '\n') ++i;
      text("\r");
    } else {
      text(std::string(1, c));
    }
  }
  return out;
}

bool SetFieldContent(EditTextData& e, const std::string& source, bool html, bool paragraphs) {
  std::vector<StyleRun> styles;
  std::string text = source;
  if (html) {
    const StyleRun base = FieldStyle(e);
    text = PlainText(source, paragraphs, e.condenseWhite, &base, &styles);
  }
  EditTextData next;
  next.text = std::move(text);
  next.styles = std::move(styles);
  next.textColor = e.textColor;
  TidyStyles(next);
  if (next.text == e.text && next.styles == e.styles) return false;
  e.text = std::move(next.text);
  e.styles = std::move(next.styles);
  return true;
}

std::string FieldHtml(const EditTextData& e) {
  char color[8];
  std::snprintf(color, sizeof color, "#%02X%02X%02X", e.textColor.r, e.textColor.g, e.textColor.b);
  static const char* const kAlign[] = {"LEFT", "RIGHT", "CENTER", "JUSTIFY"};
  const bool bold = e.font && e.font->bold, italic = e.font && e.font->italic;
  char size[32];
  std::snprintf(size, sizeof size, "%d", int(std::lround(e.height / 20)));
  const std::string open = std::string("<P ALIGN=\"") + kAlign[e.align & 3] + "\"><FONT FACE=\"" +
                           (e.font && !e.font->name.empty() ? e.font->name : "Times New Roman") + "\" SIZE=\"" + size +
                           "\" COLOR=\"" + color + "\" LETTERSPACING=\"0\" KERNING=\"0\">" + (bold ? "<B>" : "") +
                           (italic ? "<I>" : "");
  const std::string close = std::string(italic ? "</I>" : "") + (bold ? "</B>" : "") + "</FONT></P>";
  // Text whose format is not the field's own is wrapped in markup of what differs.
  const StyleRun own = FieldStyle(e);
  StyleRun shown = own;
  auto wrapClose = [&](std::string& out) {
    if (shown.underline) out += "</U>";
    if (!(shown.color == own.color)) out += "</FONT>";
    shown = own;
  };
  auto wrapOpen = [&](std::string& out, const StyleRun& style) {
    if (style == shown) return;
    wrapClose(out);
    if (!(style.color == own.color)) {
      char c[8];
      std::snprintf(c, sizeof c, "#%02X%02X%02X", style.color.r, style.color.g, style.color.b);
      out += std::string("<FONT COLOR=\"") + c + "\">";
    }
    if (style.underline) out += "<U>";
    shown = style;
  };
  // Each paragraph ends with a break; a last one without text after the final break is none.
  std::string out = open;
  for (size_t i = 0; i < e.text.size(); ++i) {
    char c = e.text[i];
    if (c == '\r' || c == '\n') {
      wrapClose(out);
      out += close;
      if (i + 1 == e.text.size()) return out;
      out += open;
      continue;
    }
    if (!e.styles.empty()) wrapOpen(out, StyleAt(e, i));
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  wrapClose(out);
  return out + close;
}

namespace {

// Glyph i spans offsets[i] to offsets[i + 1] (the last one to `end`). Offsets that go backwards
// give empty glyphs, so the glyphs together never read more than the table once.
void ReadGlyphs(swf::Reader& table, const std::vector<size_t>& offsets, size_t end, Font& font) {
  size_t floor = 0;
  for (size_t i = 0; i < offsets.size(); ++i) {
    size_t from = offsets[i], to = i + 1 < offsets.size() ? offsets[i + 1] : end;
    if (from < floor) {
      font.glyphs.emplace_back();
      continue;
    }
    floor = from;
    font.glyphs.push_back(ReadGlyphAt(table, from, to));
  }
}

}  // namespace

std::shared_ptr<Font> ReadFont(swf::Reader& r, int version) {
  auto font = std::make_shared<Font>();
  try {
    if (version == 1) {
      swf::Reader table = r.Rest();
      size_t first = table.U16();
      size_t count = first / 2;
      std::vector<size_t> offsets{first};
      for (size_t i = 1; i < count && table.Remaining() >= 2; ++i) offsets.push_back(table.U16());
      ReadGlyphs(table, offsets, table.Size(), *font);
      for (size_t i = 0; i < offsets.size(); ++i) font->codes.push_back(uint16_t(i));
      return font;
    }
    uint8_t flags = r.U8();
    bool hasLayout = flags & 0x80;
    font->italic = flags & 0x02;
    font->bold = flags & 0x01;
    bool wideOffsets = flags & 0x08;
    bool wideCodes = flags & 0x04;
    r.U8();  // language
    size_t nameLength = r.U8();
    swf::Reader name = r.Sub(nameLength);
    font->name.assign(reinterpret_cast<const char*>(name.Current()), nameLength);
    while (!font->name.empty() && font->name.back() == '\0') font->name.pop_back();
    size_t count = r.U16();
    if (version == 3) font->emSize = 20480;
    swf::Reader table = r.Rest();
    std::vector<size_t> offsets;
    for (size_t i = 0; i < count; ++i) offsets.push_back(wideOffsets ? table.U32() : table.U16());
    size_t codeOffset = count == 0 ? table.Position() : (wideOffsets ? table.U32() : table.U16());
    ReadGlyphs(table, offsets, codeOffset, *font);
    if (codeOffset > table.Size()) return font;
    table.Skip(codeOffset - std::min(codeOffset, table.Position()));
    for (size_t i = 0; i < count; ++i) font->codes.push_back(wideCodes ? table.U16() : table.U8());
    if (hasLayout) {
      font->ascent = table.U16();
      font->descent = table.U16();
      font->leading = table.S16();
      for (size_t i = 0; i < count; ++i) font->advances.push_back(table.S16());
      font->hasLayout = true;
    }
  } catch (const swf::ParseError&) {
  }
  font->codes.resize(font->glyphs.size(), 0);
  return font;
}

StaticText ReadStaticText(swf::Reader& r, int version, const FontTable& fonts) {
  StaticText text;
  text.bounds = swf::ReadRect(r);
  text.matrix = ToRender(swf::ReadMatrix(r));
  unsigned glyphBits = r.U8();
  unsigned advanceBits = r.U8();
  std::shared_ptr<const Font> font;
  uint16_t fontId = 0;
  render::Rgba color;
  double x = 0, y = 0, height = 0;
  try {
    for (;;) {
      uint8_t flags = r.U8();
      if (flags == 0) break;
      if (flags & 0x08) {
        fontId = r.U16();
        auto it = fonts.find(fontId);
        font = it == fonts.end() ? nullptr : it->second;
      }
      if (flags & 0x04) color = ToRender(version >= 2 ? swf::ReadRgba(r) : swf::ReadRgb(r));
      if (flags & 0x01) x = r.S16();
      if (flags & 0x02) y = r.S16();
      if (flags & 0x08) height = r.U16();
      unsigned count = r.U8();
      TextRun run;
      run.font = font;
      run.fontId = fontId;
      run.color = color;
      run.x = x;
      run.y = y;
      run.height = height;
      for (unsigned i = 0; i < count; ++i) {
        uint32_t glyph = r.UB(glyphBits);
        int32_t advance = r.SB(advanceBits);
        run.glyphs.push_back({glyph, x});
        x += advance;
      }
      r.Align();
      // A font not defined yet may come later (ResolveFonts).
      if (run.font || fontId != 0) text.runs.push_back(std::move(run));
    }
  } catch (const swf::ParseError&) {
  }
  return text;
}

bool ResolveFonts(StaticText& text, uint16_t fontId, const std::shared_ptr<const Font>& font) {
  bool waiting = false;
  for (TextRun& run : text.runs) {
    if (!run.font && run.fontId == fontId) run.font = font;
    waiting = waiting || !run.font;
  }
  return waiting;
}

EditTextData ReadEditText(swf::Reader& r, const FontTable& fonts, DeviceTextFonts* device, int version) {
  EditTextData e;
  e.utf8 = version >= 6;
  e.bounds = swf::ReadRect(r);
  uint8_t f1 = r.U8(), f2 = r.U8();
  bool hasText = f1 & 0x80, hasColor = f1 & 0x04, hasMaxLength = f1 & 0x02, hasFont = f1 & 0x01;
  bool hasFontClass = f2 & 0x80, hasLayout = f2 & 0x20, border = f2 & 0x08;
  e.wordWrap = f1 & 0x40;
  e.multiline = f1 & 0x20;
  e.password = f1 & 0x10;
  e.readOnly = f1 & 0x08;
  e.selectable = !(f2 & 0x10);
  e.autoSize = (f2 & 0x40) ? 1 : 0;
  e.embedFonts = f2 & 0x01;
  e.html = f2 & 0x02;
  e.border = border;
  e.hasBackground = border;
  std::string text;
  try {
    if (hasFont) {
      auto it = fonts.find(r.U16());
      if (it != fonts.end()) e.font = it->second;
    }
    if (hasFontClass) r.String();
    if (hasFont || hasFontClass) e.height = r.U16();
    if (hasColor) e.textColor = ToRender(swf::ReadRgba(r));
    if (hasMaxLength) e.maxChars = r.U16();
    if (hasLayout) {
      e.align = r.U8();
      e.leftMargin = r.U16();
      e.rightMargin = r.U16();
      e.indent = int16_t(r.U16());  // signed, though written as unsigned
      e.leading = r.S16();
    }
    e.variable = r.String();
    if (hasText) text = r.String();
  } catch (const swf::ParseError&) {
  }
  SetFieldContent(e, text, e.html, e.multiline || version < 8);
  LayOutText(e, device);
  return e;
}

std::vector<uint32_t> CodePoints(const std::string& text, bool utf8, size_t limit, std::vector<size_t>* starts) {
  std::vector<uint32_t> out;
  const size_t n = std::min(text.size(), limit);
  for (size_t i = 0; i < n;) {
    const uint32_t b = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    uint32_t c = b;
    if (utf8 && b >= 0xC2 && b <= 0xF4) {
      length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      c = b & (0x3F >> (length - 1));
      for (size_t k = 1; k < length; ++k) {
        const uint32_t next = i + k < n ? static_cast<unsigned char>(text[i + k]) : 0;
        if ((next & 0xC0) != 0x80) {
          length = 0;
          break;
        }
        c = (c << 6) | (next & 0x3F);
      }
      // Overlong forms, surrogates and values past Unicode are not characters.
      static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (length == 0 || c < kSmallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        length = 1;
        c = b;
      }
    }
    out.push_back(c);
    if (starts != nullptr) starts->push_back(i);
    i += length;
  }
  return out;
}

namespace {

// An auto-sized field takes the laid-out text's size with the 2-pixel gutter round it: its
// height always, its width when it does not wrap, keeping its left edge, right edge or centre.
void FitToText(EditTextData& e) {
  // Without laid-out lines (no text, or no font to measure it) the box stays as it is.
  if (e.autoSize == 0 || e.lines.empty()) return;
  constexpr double kGutters = 80;
  double height = 0, width = 0;
  for (const auto& line : e.lines) {
    height += LineHeight(line);
    width = std::max(width, line.width);
  }
  if (e.lines.size() > 1) height -= e.lines.back().leading;
  auto twips = [](double v) { return int32_t(std::clamp(std::floor(v), -1e8, 1e8)); };
  e.bounds.yMax = twips(e.bounds.yMin + height + kGutters);
  if (e.wordWrap) return;
  const double left = e.bounds.xMin, right = e.bounds.xMax, wide = width + kGutters;
  if (e.autoSize == 1) e.bounds.xMax = twips(left + wide);
  if (e.autoSize == 2) e.bounds.xMin = twips(right - wide);
  if (e.autoSize == 3) {
    e.bounds.xMin = twips((left + right - wide) / 2);
    e.bounds.xMax = twips(e.bounds.xMin + wide);
  }
}

}  // namespace

void LayOutText(EditTextData& e, DeviceTextFonts* device) {
  e.runs.clear();
  e.lines.clear();
  // A script may set a long text: only what a field can show is laid out, in few enough rows
  // that the work stays small.
  constexpr size_t kMaxLaidOut = 16384;
  constexpr int kMaxRows = 1000;
  std::vector<size_t> starts;
  const std::vector<uint32_t> text = CodePoints(e.text, e.utf8, kMaxLaidOut, &starts);
  // The colour of each character: the field's own unless a run of its text has another.
  auto colorAt = [&](size_t index) {
    return e.styles.empty() || index >= starts.size() ? e.textColor : StyleAt(e, starts[index]).color;
  };
  std::shared_ptr<const Font> font = e.font;
  // A font without glyphs, or none at all, is the machine's font of that name; a field without a
  // font shows the default, Times New Roman.
  if ((!font || font->glyphs.empty()) && device && !text.empty())
    font = device->FontFor(font ? font->name : "Times New Roman", font && font->bold, font && font->italic, text);
  if (!font || font->glyphs.empty() || text.empty()) {
      FitToText(e);
    return;
  }
  const double height = e.height;
  const int align = e.align;
  const bool wordWrap = e.wordWrap;
  const double leftMargin = e.leftMargin, rightMargin = e.rightMargin, indent = e.indent, leading = e.leading;

  std::unordered_map<uint32_t, uint32_t> glyphOf;
  for (size_t i = 0; i < font->codes.size(); ++i) glyphOf.emplace(font->codes[i], uint32_t(i));
  double scale = height / font->emSize;
  // Advances and line metrics are whole twips, cut down, as the original lays text out.
  auto advanceOf = [&](uint32_t g) {
    if (font->hasLayout && g < font->advances.size()) return std::floor(font->advances[g] * scale);
    return height * 0.6;
  };
  // Flash keeps a 2-pixel gutter inside the field.
  const double gutter = 40;
  double left = e.bounds.xMin + gutter + leftMargin + e.blockIndent;
  double right = e.bounds.xMax - gutter - rightMargin;
  double ascent = std::floor(font->hasLayout ? font->ascent * scale : height * 0.8);
  double descent = std::floor(font->hasLayout ? font->descent * scale : height * 0.2);
  double lineHeight = ascent + descent + leading;
  double baseline = e.bounds.yMin + gutter + ascent;

  int rows = 0;
  std::vector<size_t> runLines;  // the line of each run
  std::vector<std::vector<uint32_t>> lines(1);
  std::vector<size_t> lineBegins{0};  // the index in `text` of each line's first character
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back();
      lineBegins.push_back(i + 1);
    } else {
      lines.back().push_back(text[i]);
    }
  }
  for (size_t li = 0; li < lines.size() && li < 1000; ++li) {
    const std::vector<uint32_t>& line = lines[li];
    // Break into rows: at spaces when word wrap is on and the row is too wide.
    size_t start = 0;
    bool firstRow = true;
    while (start <= line.size() && rows++ < kMaxRows) {
      // A negative indent moves the first line out into the margin, never past the gutter.
      double x = firstRow ? std::max(left + indent, e.bounds.xMin + gutter) : left;
      size_t end = line.size();
      if (wordWrap) {
        double w = x;
        size_t lastSpace = std::string::npos;
        for (size_t i = start; i < line.size(); ++i) {
          auto it = glyphOf.find(line[i]);
          w += it == glyphOf.end() ? height * 0.3 : advanceOf(it->second);
          if (line[i] == ' ') lastSpace = i;
          if (w > right && i > start) {
            end = lastSpace != std::string::npos && lastSpace > start ? lastSpace : i;
            break;
          }
        }
      }
      EditTextData::Line metrics;
      metrics.ascent = ascent;
      metrics.descent = descent;
      metrics.leading = leading;
      TextRun run;
      run.font = font;
      run.color = e.textColor;
      run.height = height;
      run.y = baseline;
      double width = 0;
      // A change of colour starts another run of the row.
      std::vector<TextRun> pieces;
      for (size_t i = start; i < end; ++i) {
        auto it = glyphOf.find(line[i]);
        double adv = it == glyphOf.end() ? height * 0.3 : advanceOf(it->second);
        const render::Rgba color = colorAt(lineBegins[li] + i);
        if (!(color == run.color)) {
          if (!run.glyphs.empty()) pieces.push_back(run);
          run.glyphs.clear();
          run.color = color;
        }
        if (it != glyphOf.end()) run.glyphs.push_back({it->second, width});
        width += adv;
      }
      double offset = x;
      if (align == 1) offset = right - width;
      if (align == 2) offset = x + (right - x - width) / 2;
      for (TextRun& piece : pieces) {
        for (auto& g : piece.glyphs) g.second += offset;
        piece.x = offset;
        e.runs.push_back(std::move(piece));
        runLines.push_back(e.lines.size());
      }
      for (auto& g : run.glyphs) g.second += offset;
      run.x = offset;
      metrics.width = width;
      // Left-aligned, a line wrapped at a space keeps the space in its width.
      if (align == 0 && end < line.size() && line[end] == ' ') {
        auto space = glyphOf.find(' ');
        metrics.width += space == glyphOf.end() ? height * 0.3 : advanceOf(space->second);
      }
      if (!run.glyphs.empty()) {
        e.runs.push_back(std::move(run));
        runLines.push_back(e.lines.size());
      }
      baseline += lineHeight;
      e.lines.push_back(metrics);
      firstRow = false;
      if (end >= line.size()) break;
      start = line[end] == ' ' ? end + 1 : end;
    }
  }
  FitToText(e);
  // Lines above the first one shown are left out; those below move up.
  e.scroll = std::clamp(e.scroll, 1, MaxScroll(e));
  if (e.scroll == 1) return;
  double shift = 0;
  for (int i = 0; i + 1 < e.scroll; ++i) shift += LineHeight(e.lines[size_t(i)]);
  std::vector<TextRun> shown;
  for (size_t i = 0; i < e.runs.size(); ++i) {
    if (runLines[i] + 1 < size_t(e.scroll)) continue;
    shown.push_back(std::move(e.runs[i]));
    shown.back().y -= shift;
  }
  e.runs = std::move(shown);
}

double LineHeight(const EditTextData::Line& line) { return line.ascent + line.descent + line.leading; }

int BottomLine(const EditTextData& e, int first) {
  // What the box shows inside its 2-pixel gutter.
  const double shown = (double(e.bounds.yMax) - e.bounds.yMin) - 80;
  double used = 0;
  int last = first;
  for (int i = first; i <= int(e.lines.size()); ++i) {
    const auto& line = e.lines[size_t(i - 1)];
    used += line.ascent + line.descent;
    if (used > shown && i > first) break;
    last = i;
    used += line.leading;
  }
  return last;
}

int MaxScroll(const EditTextData& e) {
  const double shown = (double(e.bounds.yMax) - e.bounds.yMin) - 80;
  int first = std::max(1, int(e.lines.size()));
  if (e.lines.empty()) return first;
  double used = e.lines.back().ascent + e.lines.back().descent;
  while (first > 1) {
    const auto& above = e.lines[size_t(first - 2)];
    used += LineHeight(above);
    if (used > shown) break;
    --first;
  }
  return first;
}


}  // namespace player
