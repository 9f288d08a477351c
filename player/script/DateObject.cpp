// Date: a time value in milliseconds since 1970 UTC, kept in the object's `boxed` Number. The
// getters and setters without UTC in their names work on local time, the clock's zone offset added.
#include "player/script/DateObject.h"

#include <cmath>
#include <limits>

#include "player/script/Calendar.h"
#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;
using calendar::Fields;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double ZoneOffset(Machine& m, double utc) { return m.ctx.clock ? m.ctx.clock->ZoneOffset(utc) : 0; }
double ToLocal(Machine& m, double utc) { return utc + ZoneOffset(m, utc); }
// Local time back to UTC: the offset in force at that local time (looked up twice, so a local time
// just past a daylight-saving change finds the offset of its side).
double ToUtc(Machine& m, double local) {
  const double guess = local - ZoneOffset(m, local);
  return local - ZoneOffset(m, guess);
}

// The time value of a Date; NaN for what is no Date.
double TimeOf(const Value& self) {
  if (self.type != Value::Type::Object || !self.object->isDate) return kNaN;
  return self.object->boxed.number;
}

Value SetTime(const Value& self, double t) {
  if (self.type != Value::Type::Object || !self.object->isDate) return Value::Number(kNaN);
  self.object->boxed = Value::Number(calendar::TimeClip(t));
  return self.object->boxed;
}

std::string DateText(Machine& m, double t) {
  if (std::isnan(t)) return "Invalid Date";
  return calendar::Format(ToLocal(m, t), ZoneOffset(m, t));
}

double& FieldAt(Fields& f, int i) {
  double* const parts[] = {&f.year, &f.month, &f.date, &f.hours, &f.minutes, &f.seconds, &f.ms};
  return *parts[i];
}

// new Date(), new Date(ms), new Date(year, month[, date, hours, minutes, seconds, ms]) in local
// time (years 0-99 mean 1900-1999). Called without new: the time now as text.
Value DateCtor(Machine& m, const Value& self, Args& a) {
  const double now = std::floor(m.ctx.Now());
  if (self.type != Value::Type::Object || self.object->isDate || self.object->IsFunction())
    return Value::String(DateText(m, now));
  double t = now;
  if (a.size() == 1) {
    t = calendar::TimeClip(m.Num(a[0]));
  } else if (a.size() > 1) {
    Fields f;
    for (int i = 0; i < 7 && size_t(i) < a.size(); ++i) FieldAt(f, i) = m.Num(a[size_t(i)]);
    if (std::isfinite(f.year) && std::trunc(f.year) >= 0 && std::trunc(f.year) <= 99) f.year = 1900 + std::trunc(f.year);
    t = calendar::Join(f);
    if (!std::isnan(t)) t = calendar::TimeClip(ToUtc(m, t));
  }
  self.object->isDate = true;
  self.object->boxed = Value::Number(t);
  return self;
}

// Date.UTC(year, month[, date, hours, minutes, seconds, ms])
Value DateUtc(Machine& m, const Value&, Args& a) {
  if (a.size() < 2) return Value::Number(kNaN);
  Fields f;
  for (int i = 0; i < 7 && size_t(i) < a.size(); ++i) FieldAt(f, i) = m.Num(a[size_t(i)]);
  if (std::isfinite(f.year) && std::trunc(f.year) >= 0 && std::trunc(f.year) <= 99) f.year = 1900 + std::trunc(f.year);
  return Value::Number(calendar::Join(f));
}

enum Part { kYear, kMonth, kDate, kHours, kMinutes, kSeconds, kMs, kDay, kYear1900 };

template <int part, bool utc>
Value Get(Machine& m, const Value& self, Args&) {
  double t = TimeOf(self);
  if (std::isnan(t)) return Value::Number(kNaN);
  const Fields f = calendar::Split(utc ? t : ToLocal(m, t));
  switch (part) {
    case kDay: return Value::Number(f.weekday);
    case kYear1900: return Value::Number(f.year - 1900);
    default: {
      Fields copy = f;
      return Value::Number(FieldAt(copy, part));
    }
  }
}

// setFullYear(year[, month, date]), setHours(hours[, minutes, seconds, ms]) and the like: the
// parts from `first` on, as many as given (at most `most`); the new time value.
template <int first, int most, bool utc>
Value Set(Machine& m, const Value& self, Args& a) {
  if (self.type != Value::Type::Object || !self.object->isDate) return Value::Number(kNaN);
  double t = TimeOf(self);
  if (std::isnan(t)) {
    if (first != kYear) return Value::Number(kNaN);
    t = 0;  // setting the year of an invalid date starts from 1970-01-01
  }
  Fields f = calendar::Split(utc ? t : ToLocal(m, t));
  if (a.empty()) return SetTime(self, kNaN);
  for (int i = 0; i < most && size_t(i) < a.size(); ++i) FieldAt(f, first + i) = m.Num(a[size_t(i)]);
  double joined = calendar::Join(f);
  if (!utc && !std::isnan(joined)) joined = ToUtc(m, joined);
  return SetTime(self, joined);
}

// setYear(year): years 0-99 mean 1900-1999.
Value SetYear(Machine& m, const Value& self, Args& a) {
  if (!a.empty()) {
    double y = m.Num(a[0]);
    if (std::isfinite(y) && std::trunc(y) >= 0 && std::trunc(y) <= 99) a[0] = Value::Number(1900 + std::trunc(y));
  }
  return Set<kYear, 1, false>(m, self, a);
}

Value GetTime(Machine&, const Value& self, Args&) { return Value::Number(TimeOf(self)); }
Value SetTimeFn(Machine& m, const Value& self, Args& a) { return SetTime(self, Arg(m, a, 0)); }
Value GetTimezoneOffset(Machine& m, const Value& self, Args&) {
  const double t = TimeOf(self);
  if (std::isnan(t)) return Value::Number(kNaN);
  return Value::Number(-ZoneOffset(m, t) / 60000);
}
Value ToStringFn(Machine& m, const Value& self, Args&) { return Value::String(DateText(m, TimeOf(self))); }

}  // namespace

void InitDateObject(Context& ctx, Object& global) {
  auto hidden = [&](Object& o, const std::string& name, Value v) { SetBuiltin(ctx, o, name, std::move(v)); };
  Value ctor;
  Object* proto = DefineBuiltinClass(ctx, global, "Date", DateCtor, ctx.objectProto, &ctor);
  if (proto == nullptr) return;
  const std::pair<const char*, NativeFunction> methods[] = {
      {"getFullYear", Get<kYear, false>},         {"getUTCFullYear", Get<kYear, true>},
      {"getYear", Get<kYear1900, false>},         {"getUTCYear", Get<kYear1900, true>},
      {"getMonth", Get<kMonth, false>},           {"getUTCMonth", Get<kMonth, true>},
      {"getDate", Get<kDate, false>},             {"getUTCDate", Get<kDate, true>},
      {"getDay", Get<kDay, false>},               {"getUTCDay", Get<kDay, true>},
      {"getHours", Get<kHours, false>},           {"getUTCHours", Get<kHours, true>},
      {"getMinutes", Get<kMinutes, false>},       {"getUTCMinutes", Get<kMinutes, true>},
      {"getSeconds", Get<kSeconds, false>},       {"getUTCSeconds", Get<kSeconds, true>},
      {"getMilliseconds", Get<kMs, false>},       {"getUTCMilliseconds", Get<kMs, true>},
      {"setFullYear", Set<kYear, 3, false>},      {"setUTCFullYear", Set<kYear, 3, true>},
      {"setYear", SetYear},                       {"setMonth", Set<kMonth, 2, false>},
      {"setUTCMonth", Set<kMonth, 2, true>},      {"setDate", Set<kDate, 1, false>},
      {"setUTCDate", Set<kDate, 1, true>},        {"setHours", Set<kHours, 4, false>},
      {"setUTCHours", Set<kHours, 4, true>},      {"setMinutes", Set<kMinutes, 3, false>},
      {"setUTCMinutes", Set<kMinutes, 3, true>},  {"setSeconds", Set<kSeconds, 2, false>},
      {"setUTCSeconds", Set<kSeconds, 2, true>},  {"setMilliseconds", Set<kMs, 1, false>},
      {"setUTCMilliseconds", Set<kMs, 1, true>},  {"getTime", GetTime},
      {"valueOf", GetTime},                       {"setTime", SetTimeFn},
      {"getTimezoneOffset", GetTimezoneOffset},   {"toString", ToStringFn}};
  for (const auto& [name, f] : methods) hidden(*proto, name, NewFunction(ctx, f));
  hidden(*ctor.object, "UTC", NewFunction(ctx, DateUtc));
}

}  // namespace player
