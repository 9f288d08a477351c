// The frame actions a timeline needs without a script engine: stop, play, frame steps and jumps,
// in their SWF 3 forms and the stack form (ActionGotoFrame2 after pushed constants).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace player {

struct TimelineAction {
  enum class Kind : uint8_t { Stop, Play, NextFrame, PrevFrame, GotoFrame, GotoLabel };
  Kind kind = Kind::Stop;
  int frame = 0;      // GotoFrame: 0-based
  std::string label;  // GotoLabel
  bool play = false;  // Goto*: play after the jump, else stop
  // The timeline acted on, as tellTarget names it: empty for the timeline that runs the actions,
  // else a path such as "/", "/menu/button", "_root.menu", "../other" or "child".
  std::string target;
};

// Decodes an action block into the timeline actions it performs, in order, each with the target
// set by the SetTarget actions before it. Everything else is skipped; a conditional or a jump ends
// the block (its outcome is unknown without a script engine), and so does a target computed by a
// script.
std::vector<TimelineAction> DecodeActions(const uint8_t* data, size_t size);

}  // namespace player
