#include <gtest/gtest.h>

#include "forms/Text.h"

namespace {

using namespace std::string_literals;

TEST(AdjustLineBreaks, EveryBreakBecomesCrLfAndZeroEndsTheText) {
  const struct {
    std::string raw, shown;
  } cases[] = {
      {"", ""},
      {"one\r\ntwo", "one\r\ntwo"},
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"one\rtwo", "one\r\ntwo"},
      {"a\r\rb", "a\r\n\r\nb"},          // two lone CRs are two breaks
      {"a\n\rb", "a\r\n\r\nb"},          // LF then CR: two breaks, not one
      {"a\r\n\nb", "a\r\n\r\nb"},
      {"mixed\r\nbreaks\nall\rhere", "mixed\r\nbreaks\r\nall\r\nhere"},
      {"shown\0hidden\nmore"s, "shown"},
      {"\0"s, ""},
      {"end\r", "end\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(forms::AdjustLineBreaks(c.raw), c.shown) << c.raw;
}

TEST(ErrorBoxText, FullStopOnlyAfterCharactersThatSortAfterIt) {
  const struct {
    std::string message, shown;
  } cases[] = {
      {"Resource IMGWELCOME not found", "Resource IMGWELCOME not found."},
      {"Failed to set data for 'DisplayName'", "Failed to set data for 'DisplayName'"},  // ' sorts before .
      {"Done.", "Done."},
      {"Wait...", "Wait..."},
      {"Code 7", "Code 7."},
      {"Huh?", "Huh?."},
      {"", ""},
      {"caf\xe9", "caf\xe9."},  // bytes above 127 sort after "." too
  };
  for (const auto& c : cases) EXPECT_EQ(forms::ErrorBoxText(c.message), c.shown) << c.message;
}

}  // namespace
