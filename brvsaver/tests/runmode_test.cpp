#include "brvsaver/runmode.h"

#include <gtest/gtest.h>

using namespace brvsaver;

TEST(RunModeTable, FirstArgumentChoosesTheMode) {
  struct Case {
    std::vector<std::string> args;
    RunMode mode;
    int32_t parent;  // 0: left as it was
  } cases[] = {
      {{}, rmConfig, 0},
      {{"/c"}, rmConfig, 0},
      {{"/C"}, rmConfig, 0},
      {{"c"}, rmConfig, 0},
      {{"/c:1234"}, rmConfig, 0},
      {{" c"}, rmConfig, 0},
      {{"/s"}, rmSaver, 0},
      {{"/S"}, rmSaver, 0},
      {{"s"}, rmSaver, 0},
      {{"/a"}, rmSaver, 0},
      {{"/x"}, rmSaver, 0},
      {{"-c"}, rmSaver, 0},
      {{"//c"}, rmSaver, 0},
      {{"  c"}, rmSaver, 0},
      {{"/"}, rmSaver, 0},
      {{" "}, rmSaver, 0},
      {{""}, rmSaver, 0},
      {{"/p", "1234"}, rmPreview, 1234},
      {{"p", "66"}, rmPreview, 66},
      {{"/P", "-5"}, rmPreview, -5},
      {{"/p"}, rmSaver, 0},
      {{"/p", "abc"}, rmSaver, 0},
      {{"/p:1234"}, rmSaver, 0},
      {{"/p", ""}, rmSaver, 0},
      {{"/p", "12a"}, rmSaver, 0},
      {{"/p", "4294967296"}, rmSaver, 0},
      {{"/u"}, rmRemove, 0},
      {{"/U"}, rmRemove, 0},
      {{"/u", "extra"}, rmRemove, 0},
  };
  for (const auto& c : cases) {
    RunMode mode = rmSaver;
    int32_t parent = 0;
    ParseRunMode(c.args, mode, parent);
    std::string shown = c.args.empty() ? "(none)" : "'" + c.args[0] + "'";
    EXPECT_EQ(mode, c.mode) << shown;
    EXPECT_EQ(parent, c.parent) << shown;
  }
}

TEST(PreviewParent, DecimalSigned32BitOnly) {
  struct Case {
    std::string text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"+17", true, 17},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"-", false, 0},
      {"0x10", false, 0},
      {" 12", false, 0},
  };
  for (const auto& c : cases) {
    int32_t parent = 77;
    EXPECT_EQ(ParsePreviewParent({"/p", c.text}, parent), c.ok) << c.text;
    EXPECT_EQ(parent, c.ok ? c.value : 77) << c.text;
  }
}
