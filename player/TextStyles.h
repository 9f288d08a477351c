// The character format of stretches of a text field's text (EditTextData::styles): colour,
// underline, link and font per range, as HTML markup and range formats set them. Pure logic.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "player/Movie.h"

namespace player {

// The field's own character format: its text colour, font, size and style, no underline, no link.
StyleRun FieldStyle(const EditTextData& e);
// The field's own paragraph format.
ParagraphFormat FieldParagraph(const EditTextData& e);
// The name of the field's own font; Times New Roman for a field without one.
std::string FieldFace(const EditTextData& e);
// The format of the byte at `offset` of e.text (the field's own past the runs).
StyleRun StyleAt(const EditTextData& e, size_t offset);
// Calls `apply` on the format of bytes [begin, end) of e.text, splitting runs where the range
// starts and ends, then merges equal neighbours. Offsets past the text are cut to it.
void RestyleRange(EditTextData& e, size_t begin, size_t end, const std::function<void(StyleRun&)>& apply);
// Merges equal neighbours, cuts runs to the text's length, and empties the list when every run
// is the field's own format.
void TidyStyles(EditTextData& e);
// The byte offset of character `index` of `text` (UTF-8 when `utf8`, else one byte each), the
// text's size past its end.
size_t ByteOffsetOf(const std::string& text, bool utf8, size_t index);
// An HTML colour: '#', blanks allowed after it, then hex digits up to the first other character;
// the last six digits count. False when no digit follows (the colour then stays as it was).
bool ParseHtmlColor(const std::string& value, render::Rgba& out);

}  // namespace player
