// What the user's pointer and keyboard did last, as the movie's scripts read it: the pointer's
// place, the main button, the keys held and the last key pressed. Internal to the player.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

namespace player {

struct DisplayObject;

struct InputState {
  // The pointer in stage twips (the stage rectangle's own coordinates), whole twips.
  double x = 0, y = 0;
  bool buttonDown = false;
  std::bitset<256> keysDown;  // by key code
  int lastCode = 0, lastAscii = 0;  // Key.getCode and Key.getAscii: the last key pressed
  // Clips with button handlers (onPress ...): the one under the pointer, and the one pressed.
  std::weak_ptr<DisplayObject> hovered, pressed;
  // The object with the keyboard focus (Selection.getFocus): held, so that the listeners can be
  // told which object lost it when it leaves the stage.
  std::shared_ptr<DisplayObject> focus;
  // What copy and cut in a text field left, for paste: the player's own, never the system's.
  std::string clipboard;
  // The button or clip whose focus is shown (it had its rollOver for it).
  std::weak_ptr<DisplayObject> highlighted;
};

}  // namespace player
