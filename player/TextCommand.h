// The editing commands a focused text field takes from the keyboard (Player::EditText).
#pragma once

namespace player {

enum class TextCommand {
  Enter, Backspace, Delete, SelectAll, Copy, Cut, Paste,
  MoveLeft, MoveRight, MoveLeftLine, MoveRightLine
};

}  // namespace player
