// Date arithmetic: time values to calendar parts and back, and Date's text.
#include <gtest/gtest.h>

#include <cmath>

#include "player/Clock.h"
#include "player/script/Calendar.h"

namespace {

using player::calendar::Fields;

// A time value in milliseconds from the start of 1970, with the parts it must split into. Months
// count from 0 and dates from 1; weekdays count from 0 for Sunday, so the first row, a Thursday,
// has 4.
struct Moment {
  double t;
  double year, month, date, hours, minutes, seconds, ms;
  int weekday;
};

TEST(Calendar, SplitsAndJoinsTimeValues) {
  // The row for -1 needs rounding down: cutting toward zero would leave it in 1970 instead of the
  // last millisecond of 1969. The last row, 8.64e15, is 100,000,000 days, the largest time value
  // ECMAScript allows.
  const Moment moments[] = {
      {0, 1970, 0, 1, 0, 0, 0, 0, 4},
      {-1, 1969, 11, 31, 23, 59, 59, 999, 3},
      {951782400000, 2000, 1, 29, 0, 0, 0, 0, 2},        // a leap day of a year divisible by 400
      {1798225485123, 2026, 11, 25, 19, 4, 45, 123, 5},
      {-2208988800000, 1900, 0, 1, 0, 0, 0, 0, 1},
      {-62135596800000, 1, 0, 1, 0, 0, 0, 0, 1},
      {8.64e15, 275760, 8, 13, 0, 0, 0, 0, 6},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.t);
    Fields f = player::calendar::Split(m.t);
    EXPECT_EQ(f.year, m.year);
    EXPECT_EQ(f.month, m.month);
    EXPECT_EQ(f.date, m.date);
    EXPECT_EQ(f.hours, m.hours);
    EXPECT_EQ(f.minutes, m.minutes);
    EXPECT_EQ(f.seconds, m.seconds);
    EXPECT_EQ(f.ms, m.ms);
    EXPECT_EQ(f.weekday, m.weekday);
    EXPECT_EQ(player::calendar::Join(f), m.t);
  }
}

TEST(Calendar, PartsOutOfRangeCarryOver) {
  Fields f;
  f.year = 2000;
  f.month = 13;   // February 2001
  f.date = 0;     // the last of January 2001
  f.hours = -1;   // 23:00 the day before
  // The parts set above add up in turn: month 13 of 2000 is February 2001, date 0 steps back to
  // January 31, and hour -1 to 23:00 on January 30.
  Fields back = player::calendar::Split(player::calendar::Join(f));
  EXPECT_EQ(back.year, 2001);
  EXPECT_EQ(back.month, 0);
  EXPECT_EQ(back.date, 30);
  EXPECT_EQ(back.hours, 23);
  f.minutes = NAN;
  EXPECT_TRUE(std::isnan(player::calendar::Join(f)));
  // The minutes must be a number again, or the check on the year would pass because of the NaN.
  f.minutes = 0;
  f.year = 300000;
  EXPECT_TRUE(std::isnan(player::calendar::Join(f)));
}

TEST(Calendar, FormatsAsDateToString) {
  // The first argument is already local time and the second, in milliseconds, only supplies the
  // zone text: 19:04:45 plus 3600000 prints as 20:04:45 GMT+0100.
  EXPECT_EQ(player::calendar::Format(0, 0), "Thu Jan 1 00:00:00 GMT+0000 1970");
  EXPECT_EQ(player::calendar::Format(1798225485123 + 3600000, 3600000), "Fri Dec 25 20:04:45 GMT+0100 2026");
  EXPECT_EQ(player::calendar::Format(-19800000, -19800000), "Wed Dec 31 18:30:00 GMT-0530 1969");
}

TEST(Clock, ReadsClockTimes) {
  struct Case {
    const char* text;
    bool ok;
    // UTC milliseconds, with the zone taken out: 13:34:45-05:30 is 19:04:45Z. The offset is in
    // minutes, -330 here, and a text without a zone counts as UTC.
    double start;
    int offset;
  };
  const Case cases[] = {
      {"2026-12-25T19:04:45Z", true, 1798225485000, 0},
      {"2026-12-25T19:04:45", true, 1798225485000, 0},
      {"2026-12-25T20:04:45+01:00", true, 1798225485000, 60},
      {"2026-12-25T13:34:45-05:30", true, 1798225485000, -330},
      {"2026-02-29T00:00:00Z", false, 0, 0},
      {"2026-12-25 19:04:45", false, 0, 0},
      {"2026-12-25T19:04:45+1", false, 0, 0},
      {"2026-12-25T24:00:00", false, 0, 0},
      {"2026-12-25T19:04:45Zjunk", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No accepted case gives -1, so finding it afterwards shows that a refused text left `start`
    // untouched.
    double start = -1;
    int offset = -1;
    ASSERT_EQ(player::ParseClockTime(c.text, start, offset), c.ok);
    if (!c.ok) {
      EXPECT_EQ(start, -1);
      continue;
    }
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(offset, c.offset);
  }
}

TEST(Clock, TheRepeatableClockRunsWithTheFrames) {
  // Now is the start plus frames times frame length: 24 frames of 1000/24 ms add 1000. Elapsed
  // leaves the start out. The zone goes in as minutes and comes back as milliseconds.
  auto clock = player::RepeatableClock(1000000, 90);
  EXPECT_EQ(clock->Now(0, 1000.0 / 24), 1000000);
  EXPECT_EQ(clock->Now(24, 1000.0 / 24), 1001000);
  EXPECT_EQ(clock->Elapsed(12, 1000.0 / 12), 1000);
  EXPECT_EQ(clock->ZoneOffset(0), 90 * 60000);
}

}  // namespace
