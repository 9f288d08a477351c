// TextFormat objects: the character and paragraph format of text, each member converted as it is
// set (numbers rounded, colours made unsigned, flags made booleans, null for "not given"); and the
// text field calls that read and apply them. Internal to the interpreter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/Script.h"

namespace player {

// Makes TextFormat and its prototype and publishes it in `global`. On a full heap it leaves out
// what it cannot make; it throws nothing but std::bad_alloc.
void InitTextFormat(Context& ctx, Object& global);
// A new TextFormat holding the field's format; every member null when `empty` (a range with no
// characters in it). Each member is that of bytes [begin, end) of the text, null where the runs
// there differ in it. Undefined past the heap's limits.
Value FieldTextFormat(Machine& m, const EditTextData& e, bool empty, size_t begin = 0, size_t end = SIZE_MAX);
// Applies the members of `format` that are not null: character formats to bytes [begin, end) of
// the text, paragraph formats (align, margins, indents, leading, bullet) to the whole paragraphs
// the range touches; what covers the whole text also becomes the field's own format. Objects other
// than TextFormats are read member by member.
// With `ownOnly` only the field's own format changes, and the text keeps the format it has.
void ApplyTextFormat(Machine& m, const Value& format, EditTextData& e, size_t begin = 0, size_t end = SIZE_MAX,
                     bool ownOnly = false);

}  // namespace player
