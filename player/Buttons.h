// What buttons do: the actions a button runs on a pointer or key transition (on(press),
// on(keyPress "a") ...) together with its own methods (onPress ...), and where it takes the
// pointer (its hit state). Internal to the player; the calls throw nothing but std::bad_alloc.
#pragma once

#include <cstdint>

#include "player/Clip.h"

namespace player {

// A transition of a button (or of a clip that acts as one): the button's actions that run on it
// and the method called after them.
struct ButtonEvent {
  uint16_t transitions;  // swf::ButtonTransition bits
  uint32_t clipEvent;    // the clip's on(...) handlers that run on it (ClipEvent bits)
  const char* method;
};

extern const ButtonEvent kRollOverEvent, kRollOutEvent, kPressEvent, kReleaseEvent, kReleaseOutsideEvent,
    kDragOverEvent, kDragOutEvent;

// Whether `d` is an instance of a button character.
bool IsButtonInstance(const DisplayObject& d);
// Whether the stage point (twips) is inside the button's hit area. False for other objects.
bool ButtonHit(const DisplayObject& d, double x, double y);
// Whether a clip was placed with on(press) and the like: it then acts as a button.
bool HasButtonClipEvents(const DisplayObject& d);
// Queues the actions `d` runs on `event` (a button's run on its parent timeline, a clip's
// on(...) handlers on the clip), then its method. Nothing when `d` is null.
void QueueButtonEvent(Context& ctx, const std::shared_ptr<DisplayObject>& d, const ButtonEvent& event);
// Queues the actions of the first button on the stage (topmost first) with keyPress `key`
// (swf::ButtonKeyCode); false when none has it.
bool QueueKeyPress(Context& ctx, Clip& root, uint8_t key);

}  // namespace player
