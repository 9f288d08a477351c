// DefineButton and DefineButton2: a button's character records (which of its up, over, down and
// hit states show each) and the actions it runs on pointer and key transitions. Parsing only.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/Place.h"

namespace swf {

// The transitions a button's actions run on (BUTTONCONDACTION flags; DefineButton's one block
// runs on kOverDownToOverUp, a release over the button).
enum ButtonTransition : uint16_t {
  kIdleToOverUp = 0x0001,       // rollOver
  kOverUpToIdle = 0x0002,       // rollOut
  kOverUpToOverDown = 0x0004,   // press
  kOverDownToOverUp = 0x0008,   // release
  kOverDownToOutDown = 0x0010,  // dragOut
  kOutDownToOverDown = 0x0020,  // dragOver
  kOutDownToIdle = 0x0040,      // releaseOutside
  kIdleToOverDown = 0x0080,     // dragOver of a button tracked as a menu
  kOverDownToIdle = 0x0100,     // dragOut of a button tracked as a menu
};

enum ButtonState : uint8_t { kButtonUp = 1, kButtonOver = 2, kButtonDown = 4, kButtonHit = 8 };

struct ButtonRecord {
  uint8_t states = 0;  // ButtonState bits
  PlaceObject place;   // character, depth, matrix; DefineButton2 adds colour, filters, blend
};

struct ButtonAction {
  uint16_t transitions = 0;  // ButtonTransition bits
  uint8_t keyCode = 0;       // keyPress: 1..19 for special keys (ButtonKeyCode), else the character
  std::vector<uint8_t> actions;
};

struct ButtonDefinition {
  uint16_t id = 0;
  bool trackAsMenu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonAction> actions;
};

// Reads the body of a DefineButton (`version2` false) or DefineButton2 tag. Throws ParseError
// when the id cannot be read; records or actions cut short end the lists there (what was read
// stays).
ButtonDefinition ReadDefineButton(Reader& r, bool version2);

// The keyPress code a key with Windows key code `code`, typing `ascii`, matches: the special keys'
// own codes (left 1 ... escape 19), else the character typed (32 and up); 0 for none.
uint8_t ButtonKeyCode(int code, int ascii);

}  // namespace swf
