#include "brvsaver/watchdog.h"

#include <gtest/gtest.h>

#include <string>

using namespace brvsaver;

namespace {

// A movie that stands wherever it is put and logs what the watchdog does to it.
struct FakeMovie {
  int ready = 4;
  int total = 7;
  int current = 1;
  std::string log;
  int ReadyState() { return ready; }
  int TotalFrames() { return total; }
  int CurrentFrame() { return current; }
  void GotoFrame(int f) {
    current = f;
    log += "goto" + std::to_string(f) + " ";
  }
  void Play() { log += "play "; }
};

}  // namespace

TEST(Watchdog, LoopingOnlyBelowFiveFrames) {
  EXPECT_TRUE(LoopFor(4));
  EXPECT_FALSE(LoopFor(5));
  EXPECT_FALSE(LoopFor(7));
  EXPECT_TRUE(LoopFor(0));
}

TEST(Watchdog, DecisionsOfOneTick) {
  struct Case {
    int ready, total, current, lastBefore;
    bool interactive;
    std::string log;
    int lastAfter, currentAfter;
  } cases[] = {
      {3, 7, 2, 2, false, "", 2, 2},            // not loaded yet
      {4, 7, 2, 2, true, "", 2, 2},             // the movie takes input: hands off
      {4, 4, 2, 2, false, "", 2, 2},            // short movies loop by themselves
      {4, 7, 3, 2, false, "", 3, 3},            // moving: remember where it is
      {4, 7, 2, 2, false, "goto3 play ", 2, 3}, // stands in the first half (Half 3): push on
      {4, 7, 3, 3, false, "goto1 play ", 1, 1}, // stands at Half: restart
      {4, 7, 7, 7, false, "goto1 play ", 1, 1}, // stands at the end: restart
      {4, 5, 1, 1, false, "goto2 play ", 1, 2}, // 5 frames, Half 2
      {4, 5, 2, 2, false, "goto1 play ", 1, 1},
      {4, 7, 1, 1, false, "goto2 play ", 1, 2}, // at frame 1 after a restart: pushed to 2
  };
  for (const auto& c : cases) {
    FakeMovie m;
    m.ready = c.ready;
    m.total = c.total;
    m.current = c.current;
    int32_t last = c.lastBefore;
    WatchdogTick(m, c.interactive, last);
    EXPECT_EQ(m.log, c.log) << c.total << "/" << c.current;
    EXPECT_EQ(last, c.lastAfter) << c.total << "/" << c.current;
    EXPECT_EQ(m.current, c.currentAfter) << c.total << "/" << c.current;
  }
}

TEST(Watchdog, MovieThatReachesItsEndIsRestartedThenCarriedOn) {
  FakeMovie m;  // 7 frames, stops at its last frame
  int32_t last = 0;
  m.current = 7;
  WatchdogTick(m, false, last);  // first sight: moving
  EXPECT_EQ(last, 7);
  WatchdogTick(m, false, last);  // stood a tick: restart
  EXPECT_EQ(m.log, "goto1 play ");
  EXPECT_EQ(last, 1);
  WatchdogTick(m, false, last);  // the control did not move on from 1: pushed to 2
  EXPECT_EQ(m.log, "goto1 play goto2 play ");
  EXPECT_EQ(last, 1);
  WatchdogTick(m, false, last);  // now at 2, differs from 1: moving
  EXPECT_EQ(last, 2);
}
