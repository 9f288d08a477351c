#include "brvsaver/screens.h"

#include <gtest/gtest.h>

namespace brvsaver {
namespace {

struct PlanCase {
  const char* name;
  std::vector<Monitor> monitors;
  MonitorMode mode;
  std::vector<ScreenWindow> want;
};

const ScreenRect kMain{0, 0, 1280, 800}, kRight{1280, 0, 2304, 768}, kLeft{-1920, -200, 0, 880};

const PlanCase kPlans[] = {
    {"one_monitor", {{kMain, true}}, MonitorMode::Primary, {{kMain, true, true, true}}},
    {"two_side_by_side", {{kRight, false}, {kMain, true}}, MonitorMode::Primary,
     {{kMain, true, true, true}, {kRight, false, false, false}}},
    {"movie_everywhere", {{kMain, true}, {kRight, false}}, MonitorMode::All,
     {{kMain, true, true, true}, {kRight, false, true, false}}},
    {"three_ordered_left_to_right", {{kRight, false}, {kMain, true}, {kLeft, false}}, MonitorMode::Primary,
     {{kMain, true, true, true}, {kLeft, false, false, false}, {kRight, false, false, false}}},
    {"mirrored_primary_once", {{kMain, false}, {kMain, true}, {kRight, false}}, MonitorMode::All,
     {{kMain, true, true, true}, {kRight, false, true, false}}},
    {"empty_monitor_left_out", {{kMain, true}, {{5, 5, 5, 900}, false}}, MonitorMode::Primary,
     {{kMain, true, true, true}}},
    {"no_primary_marked_origin_wins", {{kRight, false}, {kMain, false}}, MonitorMode::Primary,
     {{kMain, true, true, true}, {kRight, false, false, false}}},
    {"none", {}, MonitorMode::All, {}},
};

TEST(PlanScreens, Table) {
  for (const PlanCase& c : kPlans) {
    const std::vector<ScreenWindow> got = PlanScreens(c.monitors, c.mode);
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(got[i].rect == c.want[i].rect) << c.name << " window " << i;
      EXPECT_EQ(got[i].primary, c.want[i].primary) << c.name << " window " << i;
      EXPECT_EQ(got[i].movie, c.want[i].movie) << c.name << " window " << i;
      EXPECT_EQ(got[i].withSound, c.want[i].withSound) << c.name << " window " << i;
    }
  }
}

TEST(MoveEndsSaver, OnlyTheParkingSquareIsHarmless) {
  struct {
    int x, y;
    bool ends;
  } cases[] = {{1279, 799, false}, {1270, 790, false}, {1269, 799, true}, {1279, 789, true},
               {1280, 799, true},  // just right of the primary: on the next monitor
               {1500, 795, true}, {-5, 795, true}, {0, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(MoveEndsSaver(c.x, c.y, 1280, 800), c.ends) << c.x << "," << c.y;
}

}  // namespace
}  // namespace brvsaver
