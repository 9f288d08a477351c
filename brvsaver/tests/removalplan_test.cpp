#include "brvsaver/removalplan.h"

#include <gtest/gtest.h>

using namespace brvsaver;

TEST(RemovalPlan, CommandAndValueName) {
  struct Case {
    std::string windowsDir, shortPath, command;
  } cases[] = {
      {"C:\\windows\\", "C:\\windows\\OCEAN~1.SCR", "C:\\windows\\kvuninst.exe C:\\windows\\OCEAN~1.SCR"},
      {"C:\\windows\\", "C:\\windows\\My Ocean.scr", "C:\\windows\\kvuninst.exe \"C:\\windows\\My Ocean.scr\""},
      {"D:\\My Win\\", "D:\\a.scr", "\"D:\\My Win\\kvuninst.exe\" D:\\a.scr"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemovalCommand(c.windowsDir, c.shortPath), c.command);
  EXPECT_EQ(RunOnceValueName("My Ocean"), "Uninstall My Ocean");
}
