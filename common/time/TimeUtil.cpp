/*
 * Converts between one signed millisecond count and calendar fields: Of builds the count, and the
 * getters break it down anew on each call. Truncation to a day or a second rounds down, so it also
 * works before 1970.
 */
#include "common/time/TimeUtil.h"

#include <cstdio>

#include "engine/device/WallClock.h"

namespace tt {

DateTime DateTime::Of(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // Normalise the month so DaysFromCivil sees 1..12; days, hours and the rest add up.
  int m0 = month - 1;
  // Floors the year carry for months below 1: month 0 gives m0 = -1, hence month 12 of the
  // previous year; month 14 gives month 2 of the next.
  int y = year + (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
  int m = ((m0 % 12) + 12) % 12 + 1;
  int64_t days = device::DaysFromCivil(y, m, 1) + (day - 1);
  return DateTime(days * TimeSpan::kMsPerDay + int64_t{hour} * 3600000 + int64_t{minute} * 60000 +
                  int64_t{second} * 1000 + millisecond);
}

DateTime DateTime::MinValue() { return Of(1, 1, 1); }

int DateTime::Year() const { return device::BreakDown(ms_).year; }
int DateTime::Month() const { return device::BreakDown(ms_).month; }
int DateTime::Day() const { return device::BreakDown(ms_).day; }
int DateTime::Hour() const { return device::BreakDown(ms_).hour; }
int DateTime::Minute() const { return device::BreakDown(ms_).minute; }
int DateTime::Second() const { return device::BreakDown(ms_).second; }
int DateTime::Millisecond() const { return device::BreakDown(ms_).millisecond; }
int DateTime::DayOfWeek() const { return device::BreakDown(ms_).dayOfWeek; }

namespace {
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // C++ division truncates toward zero, so an inexact negative quotient is lowered by one: -1 ms
  // over a day gives -1, midnight of 1969-12-31, instead of 0.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

DateTime DateTime::Date() const { return DateTime(FloorDiv(ms_, TimeSpan::kMsPerDay) * TimeSpan::kMsPerDay); }
TimeSpan DateTime::TimeOfDay() const { return *this - Date(); }
DateTime DateTime::TruncateToSeconds() const { return DateTime(FloorDiv(ms_, 1000) * 1000); }

std::string DateTime::ToString() const {
  auto d = device::BreakDown(ms_);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
  return buf;
}

DateTime TimeUtil::LocalNow() { return DateTime::FromMs(device::LocalNowMs()); }

}  // namespace tt
