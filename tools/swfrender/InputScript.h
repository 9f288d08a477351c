// The input a run of swfrender feeds the movie: a JSON file, an array of events in the order they
// happen, split into batches by "Wait" events. Batch k (0-based) reaches the movie after frame
// k + 1 has shown (the last frame played
// included); events after the last "Wait" form a batch too.
//
//   {"type": "MouseMove", "pos": [x, y]}
//   {"type": "MouseDown" | "MouseUp", "pos": [x, y], "btn": "Left" | "Middle" | "Right"}
//   {"type": "KeyDown" | "KeyUp", "key": "Tab" | "Enter" | ... | {"Char": "a"}}
//   {"type": "TextInput", "codepoint": "a"}           one character typed (any Unicode character)
//   {"type": "TextControl", "code": "Enter" | "Backspace" | "Delete" | "SelectAll" | "Copy" | "Cut"
//                                   | "Paste" | "MoveLeft" | "MoveRight" | "MoveLeftLine" | "MoveRightLine"}
//   {"type": "SetClipboardText", "text": "..."}        fills the player's own clipboard
//   {"type": "MouseWheel", "delta": {"Lines": n} | {"Pixels": n}}
//   {"type": "FocusLost"}                              the window lost the keyboard
//   {"type": "FocusGained"}                            and got it back: changes nothing
//   {"type": "Wait"}
// Positions are pixels of the picture swfrender draws (its --size; the stage's size without it).
// A wheel turned by pixels counts a line for every kPixelsPerWheelLine pixels.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "player/TextCommand.h"

namespace swfrender {

struct InputEvent {
  enum class Kind {
    PointerMove, PointerDown, PointerUp, KeyDown, KeyUp, TypeText, EditText, SetClipboard, Wheel, FocusLost
  };
  Kind kind = Kind::PointerMove;
  double x = 0, y = 0;  // pointer events
  bool mainButton = true;  // pointer down and up: the left (main) button
  int code = 0;   // key events: the key code scripts see (Key.getCode: 65 for A, 9 for Tab ...)
  int ascii = 0;  // and the character (Key.getAscii; 0 for keys that type none)
  std::string text;  // TypeText: the character, UTF-8; SetClipboard: the clipboard's text
  player::TextCommand command = player::TextCommand::Enter;  // EditText
  double lines = 0;  // Wheel: lines turned, positive away from the user
};

using InputBatch = std::vector<InputEvent>;

// A file that is not such a list: the message says which event and what is wrong with it.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the events of `text` into batches. Throws InputError for anything but a well-formed list
// (bad JSON, unknown event types, keys or text commands, positions or wheel turns that are not
// finite numbers, a "codepoint" that is not one character, clipboard text past kMaxClipboardText,
// more than kMaxInputEvents events); std::bad_alloc when memory runs out. Nothing is kept on failure.
std::vector<InputBatch> ParseInputScript(const std::string& text);

constexpr size_t kMaxInputEvents = 1000000;
constexpr size_t kMaxClipboardText = 1 << 20;  // bytes
constexpr double kPixelsPerWheelLine = 40;

}  // namespace swfrender
