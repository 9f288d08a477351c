// Date arithmetic on time values (milliseconds since 1970-01-01 00:00 UTC, as doubles): the
// proleptic Gregorian calendar without leap seconds, as scripts' Date objects count. Pure
// functions; none throws. NaN stands for an invalid date throughout.
#pragma once

#include <string>

namespace player::calendar {

constexpr double kMsPerDay = 86400000;

// The parts of a time value: full year, month 0-11, day of the month 1-31, hours, minutes,
// seconds, milliseconds, and the day of the week (0 is Sunday).
struct Fields {
  double year = 0, month = 0, date = 1, hours = 0, minutes = 0, seconds = 0, ms = 0;
  int weekday = 0;
};

// The parts of `t` (finite).
Fields Split(double t);
// The time value of parts that may lie outside their ranges (month 14, day 0, hour -1 carry over
// as Date's setters let them); NaN when a part is not finite or the result lies past 8.64e15 ms.
double Join(const Fields& f);
// Past +-8.64e15 ms or not finite: NaN; else whole milliseconds.
double TimeClip(double t);
// "Mon Dec 14 18:44:45 GMT+0100 2026": the local time `t` (finite) with the zone's offset
// `offsetMs` east of UTC, as Date.toString writes it.
std::string Format(double local, double offsetMs);

}  // namespace player::calendar
