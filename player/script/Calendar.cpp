/*
 * Splits a time value into calendar fields, joins fields back into one, and prints a local time.
 * Split and Join are inverse walks over the same day count, held in doubles and floored so that
 * times before 1970 work too. Join finishes with TimeClip, and Format builds on Split, so it
 * expects a finite time.
 */
#include "player/script/Calendar.h"

#include <cmath>
#include <cstdio>

namespace player::calendar {

namespace {

// Days from 1970-01-01 to the first of `month` (1-12) of `year`, by whole 400-year eras so that
// any year works the same way.
double DaysFromCivil(double year, double month) {
  // Years are counted from March, which puts the leap day last, so January and February belong to
  // the year before.
  const double y = month <= 2 ? year - 1 : year;
  const double era = std::floor(y / 400);
  const double yoe = y - era * 400;                         // 0..399
  const double mp = month > 2 ? month - 3 : month + 9;      // March is 0
  // With March as 0 this gives 0, 31, 61, the days before March, April and May.
  const double doy = std::floor((153 * mp + 2) / 5);        // the first of the month
  const double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

Fields Split(double t) {
  Fields f;
  const double days = std::floor(t / kMsPerDay);
  // Flooring keeps this from going negative: t = -1 gives day -1 and 86399999 ms, the last
  // millisecond of 1969.
  double within = t - days * kMsPerDay;
  f.hours = std::floor(within / 3600000);
  within -= f.hours * 3600000;
  f.minutes = std::floor(within / 60000);
  within -= f.minutes * 60000;
  f.seconds = std::floor(within / 1000);
  f.ms = within - f.seconds * 1000;
  f.weekday = int(std::fmod(std::fmod(days + 4, 7) + 7, 7));  // 1970-01-01 was a Thursday
  // The civil date of `days` (the inverse of DaysFromCivil).
  const double z = days + 719468;
  const double era = std::floor(z / 146097);
  const double doe = z - era * 146097;
  // The three corrections take out the leap days, so that dividing by 365 gives the year of the
  // era, 0 to 399.
  const double yoe = std::floor((doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
  const double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
  const double mp = std::floor((5 * doy + 2) / 153);
  f.date = doy - std::floor((153 * mp + 2) / 5) + 1;
  const double month = mp < 10 ? mp + 3 : mp - 9;  // 1-12
  f.year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  f.month = month - 1;
  return f;
}

double TimeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return NAN;
  return std::trunc(t) + 0.0;  // + 0.0: no negative zero
}

double Join(const Fields& f) {
  for (double v : {f.year, f.month, f.date, f.hours, f.minutes, f.seconds, f.ms})
    if (!std::isfinite(v)) return NAN;
  if (std::fabs(f.year) > 400000 || std::fabs(f.month) > 4800000 || std::fabs(f.date) > 1e9) return NAN;
  const double month = std::trunc(f.month);
  // Month 14 becomes month 2 of the next year; month -1 becomes month 11 of the year before.
  const double year = std::trunc(f.year) + std::floor(month / 12);
  const double inYear = month - std::floor(month / 12) * 12;
  const double day = DaysFromCivil(year, inYear + 1) + std::trunc(f.date) - 1;
  const double time = std::trunc(f.hours) * 3600000 + std::trunc(f.minutes) * 60000 + std::trunc(f.seconds) * 1000 +
                      std::trunc(f.ms);
  return TimeClip(day * kMsPerDay + time);
}

std::string Format(double local, double offsetMs) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const Fields f = Split(local);
  const long offset = std::lround(offsetMs / 60000);
  // The sign is printed apart, so -90 minutes reads GMT-0130.
  const long shown = std::labs(offset);
  char text[96];
  std::snprintf(text, sizeof text, "%s %s %d %02d:%02d:%02d GMT%c%02ld%02ld %.0f", kDays[f.weekday],
                kMonths[int(f.month)], int(f.date), int(f.hours), int(f.minutes), int(f.seconds),
                offset < 0 ? '-' : '+', shown / 60, shown % 60, f.year);
  return text;
}

}  // namespace player::calendar
