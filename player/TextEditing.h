// Typing into the focused text field: characters typed, the editing keys and commands (Enter,
// Backspace, Delete, caret moves, select all, copy, cut and paste through the player's own
// clipboard; the system's is never touched), and the field's onChanged after each change.
// Internal to the player; throws nothing but std::bad_alloc (a handler's uncaught throw ends that
// handler only).
#pragma once

#include <string>

#include "player/Clip.h"
#include "player/TextCommand.h"

namespace player {

// `utf8` typed at the focused field's selection: an input field takes it (a multiline one takes
// line breaks as "\r", others drop them; maxChars holds), then its onChanged runs.
void TypeText(Context& ctx, Clip& root, const std::string& utf8);
// An editing command on the focused field; those that change no text of an input field do nothing
// there. Copy and cut leave the clipboard alone in a password field, and cut changes nothing there.
void EditText(Context& ctx, Clip& root, TextCommand command);

}  // namespace player
