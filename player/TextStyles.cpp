#include "player/TextStyles.h"

#include <algorithm>

namespace player {

StyleRun FieldStyle(const EditTextData& e) {
  StyleRun s;
  s.color = e.textColor;
  s.face = FieldFace(e);
  s.size = e.height;
  s.bold = e.bold;
  s.italic = e.italic;
  s.paragraph = FieldParagraph(e);
  s.end = e.text.size();
  return s;
}

ParagraphFormat FieldParagraph(const EditTextData& e) {
  ParagraphFormat p;
  p.align = e.align;
  p.leftMargin = e.leftMargin;
  p.rightMargin = e.rightMargin;
  p.indent = e.indent;
  p.blockIndent = e.blockIndent;
  p.leading = e.leading;
  p.bullet = e.bullet;
  return p;
}

std::string FieldFace(const EditTextData& e) {
  return e.font && !e.font->name.empty() ? e.font->name : "Times New Roman";
}

StyleRun StyleAt(const EditTextData& e, size_t offset) {
  auto it = std::upper_bound(e.styles.begin(), e.styles.end(), offset,
                             [](size_t o, const StyleRun& run) { return o < run.end; });
  return it == e.styles.end() ? FieldStyle(e) : *it;
}

void TidyStyles(EditTextData& e) {
  const size_t size = e.text.size();
  std::vector<StyleRun> tidy;
  size_t from = 0;
  for (const StyleRun& run : e.styles) {
    const size_t end = std::min(run.end, size);
    if (end <= from) continue;
    if (!tidy.empty() && tidy.back() == run) {
      tidy.back().end = end;
    } else {
      tidy.push_back(run);
      tidy.back().end = end;
    }
    from = end;
  }
  // What the runs leave uncovered has the field's format.
  if (from < size) {
    StyleRun rest = FieldStyle(e);
    if (!tidy.empty() && tidy.back() == rest) tidy.back().end = size;
    else tidy.push_back(rest);
  }
  const StyleRun own = FieldStyle(e);
  if (std::all_of(tidy.begin(), tidy.end(), [&](const StyleRun& r) { return r == own; })) tidy.clear();
  e.styles = std::move(tidy);
}

void RestyleRange(EditTextData& e, size_t begin, size_t end, const std::function<void(StyleRun&)>& apply) {
  const size_t size = e.text.size();
  end = std::min(end, size);
  if (begin >= end) return;
  if (e.styles.empty() || e.styles.back().end < size) {
    StyleRun rest = FieldStyle(e);
    e.styles.push_back(rest);
  }
  std::vector<StyleRun> out;
  size_t from = 0;
  for (const StyleRun& run : e.styles) {
    const size_t to = std::min(run.end, size);
    if (to <= from) continue;
    // The parts of this run before, inside and after the range.
    const size_t cuts[4] = {from, std::clamp(begin, from, to), std::clamp(end, from, to), to};
    for (int part = 0; part < 3; ++part) {
      if (cuts[part + 1] <= cuts[part]) continue;
      StyleRun piece = run;
      piece.end = cuts[part + 1];
      if (part == 1) apply(piece);
      out.push_back(std::move(piece));
    }
    from = to;
  }
  e.styles = std::move(out);
  TidyStyles(e);
}

size_t ByteOffsetOf(const std::string& text, bool utf8, size_t index) {
  if (!utf8) return std::min(index, text.size());
  size_t offset = 0;
  for (size_t n = 0; n < index && offset < text.size(); ++n) {
    ++offset;
    // Continuation bytes belong to the character before them.
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
  }
  return offset;
}

bool ParseHtmlColor(const std::string& value, render::Rgba& out) {
  if (value.empty() || value[0] != '#') return false;
  size_t i = 1;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == '\r' || value[i] == '\n')) ++i;
  uint32_t rgb = 0;
  bool any = false;
  for (; i < value.size(); ++i) {
    const char c = value[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    rgb = ((rgb << 4) | uint32_t(digit)) & 0xFFFFFF;
    any = true;
  }
  if (!any) return false;
  out.r = uint8_t(rgb >> 16);
  out.g = uint8_t(rgb >> 8);
  out.b = uint8_t(rgb);
  out.a = 255;
  return true;
}

}  // namespace player
