// Buttons, focus and dragging under the pointer and the keys: the order of button actions, the
// objects' methods and the focus handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/Player.h"
#include "swf/Button.h"
#include "swf/testing/ActionWriter.h"
#include "swf/testing/SwfWriter.h"

namespace {

using swf::testing::Asm;
using swf::testing::TagStream;

constexpr swf::testing::Rgb kRed{255, 0, 0};

// The action pops the text pushed just before it, so the block leaves the stack as it found it and
// can be joined to others.
std::vector<uint8_t> TraceCode(const std::string& text) { return Asm().Str(text).Op(0x26).code; }

// obj.name = function () { trace(text); }
Asm& SetTracer(Asm& a, const std::string& obj, const std::string& name, const std::string& text) {
  // The stack order is object, name, value, so the function goes on last. Returning the same Asm
  // lets callers append several tracers to one script.
  return a.Get(obj).Str(name).Function("", {}, TraceCode(text)).Op(0x4F);
}

struct Played {
  std::vector<std::string> lines;
  std::unique_ptr<player::Player> player;
  // The trace callback keeps `this`, so a Played must stay where it was built: after a move, lines
  // would go to the old object. `lines` is declared before `player`, so it exists while the
  // constructor runs frame 1 and is destroyed after the player.
  explicit Played(const TagStream& t) {
    const std::vector<uint8_t> bytes = swf::testing::Movie(t, 200, 200, 12);
    player = std::make_unique<player::Player>(player::LoadMovie(bytes.data(), bytes.size()), 0,
                                              [this](const std::string& line) { lines.push_back(line); });
  }
};

// A 10 x 10 button at (10, 10) named "b", tracing each transition's name from its actions; its
// onPress method traces "onPress".
TagStream ButtonMovie(const std::vector<std::pair<unsigned, std::string>>& transitions, const Asm& more = Asm()) {
  std::vector<std::pair<unsigned, std::vector<uint8_t>>> actions;
  for (const auto& [bits, text] : transitions) actions.push_back({bits, TraceCode(text)});
  TagStream t;
  t.RectShape(1, 10, 10, kRed);
  // The one record puts square 1 in all four button states, so the drawn area and the area that
  // takes the pointer are the same, 10 to 20 on both axes once placed.
  t.Button2(2, {{{1 | 2 | 4 | 8, 1, 1, 0, 0}}}, actions);
  t.Place(1, 2, 10, 10, 0, "b");
  Asm script;
  SetTracer(script, "b", "onPress", "onPress");
  // `more` runs in the same frame 1 block, after onPress is set and after the placing of "b", so
  // it can already name the button.
  script.code.insert(script.code.end(), more.code.begin(), more.code.end());
  t.Actions(script.code);
  t.ShowFrame();
  return t;
}

TEST(ButtonInput, PointerTransitionsRunTheButtonsActionsThenItsMethods) {
  Played run(ButtonMovie({{swf::kIdleToOverUp, "rollOver"},
                       {swf::kOverUpToIdle, "rollOut"},
                       {swf::kOverUpToOverDown, "press"},
                       {swf::kOverDownToOverUp, "release"},
                       {swf::kOutDownToIdle, "releaseOutside"},
                       {swf::kOverDownToOutDown, "dragOut"},
                       {swf::kOutDownToOverDown, "dragOver"}}));
  player::Player& p = *run.player;
  // (15, 15) lies inside the button and (50, 50) outside. The first drag leaves, comes back and
  // lets go inside, which gives "release"; the second lets go outside, which gives
  // "releaseOutside" with no "rollOut" after it. On each press the button's own action traces
  // "press" before the method traces "onPress".
  p.PointerMove(15, 15);
  p.PointerDown();
  p.PointerMove(50, 50);
  p.PointerMove(15, 15);
  p.PointerUp();
  p.PointerMove(50, 50);
  p.PointerMove(15, 15);
  p.PointerMove(15, 15);  // not moved: nothing
  p.PointerDown();
  p.PointerMove(50, 50);
  p.PointerUp();
  EXPECT_EQ(run.lines, (std::vector<std::string>{"rollOver", "press", "onPress", "dragOut", "dragOver", "release",
                                                 "rollOut", "rollOver", "press", "onPress", "dragOut",
                                                 "releaseOutside"}));
}

TEST(ButtonInput, KeysReachButtons) {
  // The focus is set by frame 1's script, so the button already has it when the first key arrives
  // and no pointer event is needed. The final pop drops what setFocus returns.
  const Asm focus = Asm().Get("b").Get("Selection").Method("setFocus", 1).Op(0x17);
  struct Case {
    const char* name;
    // The first number is either a transition bit or a key shifted left by 9, above the transition
    // bits: 'a' << 9 is 97 * 512 = 49664. Left is 1 here although the key event below carries code
    // 37.
    std::vector<std::pair<unsigned, std::string>> transitions;
    int code, ascii;
    std::vector<std::string> expected;
  } cases[] = {
      // on(keyPress) runs whatever has the focus
      {"keyPress a", {{'a' << 9, "a"}, {swf::kOverUpToOverDown, "press"}}, 65, 97, {"a"}},
      {"keyPress <Left>", {{1 << 9, "left"}}, 37, 0, {"left"}},
      // Space and Enter press and release the focused button
      {"Space presses", {{swf::kOverUpToOverDown, "press"}, {swf::kOverDownToOverUp, "release"}}, 32, 32,
       {"press", "onPress", "release"}},
      {"Enter presses", {{swf::kOverUpToOverDown, "press"}}, 13, 13, {"press", "onPress"}},
      // unless a keyPress takes the key first
      {"keyPress <Space> first", {{32 << 9, "space"}, {swf::kOverUpToOverDown, "press"}}, 32, 32, {"space"}},
      {"other keys", {{swf::kOverUpToOverDown, "press"}}, 66, 98, {}},
  };
  for (const Case& c : cases) {
    Played run(ButtonMovie(c.transitions, focus));
    run.player->KeyDown(c.code, c.ascii);
    // The lines are compared only after the key is up again, so a case shows the order of press
    // and release but not which half of the keystroke gave the release.
    run.player->KeyUp(c.code, c.ascii);
    EXPECT_EQ(run.lines, c.expected) << c.name;
  }
}

TEST(ButtonInput, TheTabKeyShowsTheFocusAndLosingTheWindowHidesIt) {
  Asm methods;
  // Each method traces its own name, while the button's actions trace "rollOver" and "rollOut", so
  // the expected list tells the two kinds of handler apart.
  for (const char* name : {"onRollOver", "onRollOut", "onSetFocus", "onKillFocus"}) SetTracer(methods, "b", name, name);
  Played run(ButtonMovie({{swf::kIdleToOverUp, "rollOver"}, {swf::kOverUpToIdle, "rollOut"}}, methods));
  player::Player& p = *run.player;
  // The pointer never moves in this test, so the roll-over comes from the focus alone. Going in
  // and coming out follow one order: button action, then method, then focus handler.
  p.KeyDown(9, 9);
  p.WindowFocusLost();
  EXPECT_EQ(run.lines, (std::vector<std::string>{"rollOver", "onRollOver", "onSetFocus", "rollOut", "onRollOut",
                                                 "onKillFocus"}));
}

TEST(ButtonInput, ADraggedClipFollowsThePointerAndNamesWhereItWasDropped) {
  TagStream square;
  square.Place(1, 1);
  square.ShowFrame();
  TagStream t;
  t.RectShape(1, 10, 10, kRed);
  t.Sprite(2, square);
  t.Place(1, 2, 50, 50, 0, "target");
  t.Place(2, 2, 0, 0, 0, "c");
  // startDrag gets true, which locks the clip's origin to the pointer; so _x and _y later read
  // exactly 55, the pointer's position, with no offset from where the drag began.
  t.Actions(Asm().Bool(true).Get("c").Method("startDrag", 1).Op(0x17).code);
  t.ShowFrame();
  Asm check;
  // The same three traces run in frames 2 and 3, first right after stopDrag and then a tick later,
  // so a clip that still followed the pointer would show 150 in the second set.
  for (const char* property : {"_x", "_y", "_droptarget"}) check.Get("c").Str(property).Op(0x4E).Op(0x26);
  t.Actions(Asm().Get("c").Method("stopDrag", 0).Op(0x17).code);
  t.Actions(check.code);
  t.ShowFrame();
  t.Actions(check.code);
  t.ShowFrame();
  Played run(t);
  player::Player& p = *run.player;
  // The target covers 50 to 60 on both axes, so the drop at (55, 55) falls on it and _droptarget
  // reads "/target" in slash form.
  p.PointerMove(55, 55);
  p.Advance();  // stops the drag there
  p.PointerMove(150, 150);
  p.Advance();  // it stays
  EXPECT_EQ(run.lines, (std::vector<std::string>{"55", "55", "/target", "55", "55", "/target"}));
}

}  // namespace
