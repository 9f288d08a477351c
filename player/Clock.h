// The time scripts see: getTimer and intervals (movie time), Date (the wall clock and the local
// zone). A player reads it through this interface so that tests can give it a clock that repeats.
// No call throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace player {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the movie started, once `ticks` frames of `frameMs` each have played.
  virtual double Elapsed(uint64_t ticks, double frameMs) const { return double(ticks) * frameMs; }
  // Milliseconds since 1970-01-01 00:00 UTC at that same moment.
  virtual double Now(uint64_t ticks, double frameMs) const = 0;
  // Local time minus UTC, in milliseconds, at the UTC time `utc` (daylight saving included).
  virtual double ZoneOffset(double utc) const = 0;
};

// The machine's clock: movie time runs with the frames played (a frame-paced animation stays in
// step and repeats), the wall clock and the zone are the machine's.
std::shared_ptr<Clock> MachineClock();

// A clock that repeats: the wall clock starts at `start` (milliseconds since 1970 UTC) and runs
// with the frames played, in a zone `offsetMinutes` east of UTC that keeps no daylight saving.
std::shared_ptr<Clock> RepeatableClock(double start, int offsetMinutes);

// Reads "YYYY-MM-DDTHH:MM:SS" with a zone "Z", "+HH:MM" or "-HH:MM" (none: UTC) into the UTC
// time value and the zone's offset east of UTC in minutes; false (outputs untouched) for
// anything else, or a date that does not exist.
bool ParseClockTime(const std::string& text, double& start, int& offsetMinutes);

}  // namespace player
