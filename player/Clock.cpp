#include "player/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "player/script/Calendar.h"

namespace player {

namespace {

class Machine final : public Clock {
 public:
  double Now(uint64_t, double) const override {
    using namespace std::chrono;
    return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  }
  double ZoneOffset(double utc) const override {
    // The C library knows the machine's zone and its daylight saving rules; seconds are enough.
    if (!std::isfinite(utc)) return 0;
    double seconds = std::floor(utc / 1000);
    if (seconds < -2147483648.0 || seconds > 32503680000.0) seconds = 0;  // past what localtime knows
    std::time_t t = std::time_t(seconds);
    std::tm local{}, universal{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0 || gmtime_s(&universal, &t) != 0) return 0;
#else
    if (localtime_r(&t, &local) == nullptr || gmtime_r(&t, &universal) == nullptr) return 0;
#endif
    // The difference of the two broken-down times, without mktime's own zone.
    auto days = [](const std::tm& x) { return double(x.tm_year) * 366 + x.tm_yday; };
    double diff = (days(local) - days(universal)) * 86400.0;
    if (local.tm_year != universal.tm_year) diff = (local.tm_year > universal.tm_year ? 1 : -1) * 86400.0;
    diff += (local.tm_hour - universal.tm_hour) * 3600.0 + (local.tm_min - universal.tm_min) * 60.0 +
            (local.tm_sec - universal.tm_sec);
    return diff * 1000;
  }
};

class Repeatable final : public Clock {
 public:
  Repeatable(double start, int offsetMinutes) : start_(start), offset_(offsetMinutes * 60000.0) {}
  double Now(uint64_t ticks, double frameMs) const override { return start_ + std::floor(Elapsed(ticks, frameMs)); }
  double ZoneOffset(double) const override { return offset_; }

 private:
  double start_, offset_;
};

}  // namespace

std::shared_ptr<Clock> MachineClock() { return std::make_shared<Machine>(); }

std::shared_ptr<Clock> RepeatableClock(double start, int offsetMinutes) {
  return std::make_shared<Repeatable>(start, offsetMinutes);
}

bool ParseClockTime(const std::string& text, double& start, int& offsetMinutes) {
  int year, month, day, hours, minutes, seconds, used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hours, &minutes, &seconds, &used) != 6 ||
      used != 19)
    return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hours > 23 || minutes > 59 || seconds > 59 || hours < 0 ||
      minutes < 0 || seconds < 0)
    return false;
  int offset = 0;
  const std::string zone = text.substr(19);
  if (!zone.empty() && zone != "Z") {
    int zh, zm, zoneUsed = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') ||
        std::sscanf(zone.c_str() + 1, "%2d:%2d%n", &zh, &zm, &zoneUsed) != 2 || zoneUsed != 5 || zh > 14 || zm > 59 ||
        zh < 0 || zm < 0)
      return false;
    offset = (zone[0] == '-' ? -1 : 1) * (zh * 60 + zm);
  }
  calendar::Fields f;
  f.year = year;
  f.month = month - 1;
  f.date = day;
  f.hours = hours;
  f.minutes = minutes;
  f.seconds = seconds;
  const double local = calendar::Join(f);
  if (calendar::Split(local).date != day) return false;  // 31 April and the like
  start = local - offset * 60000.0;
  offsetMinutes = offset;
  return true;
}

}  // namespace player
