/*
 * Converts between instants and calendar fields with integer arithmetic on days and milliseconds,
 * and holds the replaceable process-wide clock. Local time is the instant plus the clock's offset,
 * broken down as if it were UTC. BreakDown and Compose are inverses, built on the two day-count
 * conversions.
 */
#include "engine/device/WallClock.h"

#include <chrono>
#include <ctime>

namespace tt::device {
namespace {

std::shared_ptr<WallClock>& Current() {
  static std::shared_ptr<WallClock> clock = std::make_shared<SystemClock>();
  return clock;
}

// Plain division rounds toward zero, which would put times before 1970 on the wrong day.
// FloorDiv(-1, 86400000) is -1, leaving 86399999 ms: 1969-12-31 23:59:59.999.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int64_t SystemClock::NowUnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::UtcOffsetSeconds(int64_t unixMs) {
  std::time_t t = static_cast<std::time_t>(FloorDiv(unixMs, 1000));
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  return static_cast<int>(tm.tm_gmtoff);
}

void SetWallClock(std::shared_ptr<WallClock> clock) {
  // Null is replaced here, so Clock() can dereference without a check.
  Current() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

WallClock& Clock() { return *Current(); }

// Proleptic Gregorian calendar arithmetic after H. Hinnant's public-domain algorithms.
int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  int64_t era = FloorDiv(y, 400);
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;
  // (153 * mp + 2) / 5 is the number of days before month mp, with March as 0: April gives 31, May
  // 61.
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the days in 400 years; 719468 shifts the origin from 0000-03-01 to 1970-01-01.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  int64_t z = days + 719468;
  int64_t era = FloorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  // Removes the leap days before dividing by 365. The last term matters on day 146096 of an era,
  // which would otherwise come out as year 400 instead of 399.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

DateTime BreakDown(int64_t ms) {
  DateTime dt;
  int64_t days = FloorDiv(ms, 86400000);
  int64_t msOfDay = ms - days * 86400000;
  CivilFromDays(days, dt.year, dt.month, dt.day);
  dt.hour = static_cast<int>(msOfDay / 3600000);
  dt.minute = static_cast<int>(msOfDay / 60000 % 60);
  dt.second = static_cast<int>(msOfDay / 1000 % 60);
  dt.millisecond = static_cast<int>(msOfDay % 1000);
  // days % 7 may be as low as -6; adding 11 (4 + 7) keeps the sum positive. Day -1 gives 3, a
  // Wednesday.
  dt.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
  dt.dayOfYear = static_cast<int>(days - DaysFromCivil(dt.year, 1, 1) + 1);
  return dt;
}

int64_t Compose(const DateTime& dt) {
  return DaysFromCivil(dt.year, dt.month, dt.day) * 86400000 + int64_t{dt.hour} * 3600000 +
         int64_t{dt.minute} * 60000 + int64_t{dt.second} * 1000 + dt.millisecond;
}

DateTime LocalDateTime(int64_t unixMs, WallClock& clock) {
  // The offset is asked for this instant, not for now, so daylight saving follows the date shown.
  return BreakDown(unixMs + int64_t{clock.UtcOffsetSeconds(unixMs)} * 1000);
}
DateTime LocalDateTime(int64_t unixMs) { return LocalDateTime(unixMs, Clock()); }
DateTime UtcDateTime(int64_t unixMs) { return BreakDown(unixMs); }
DateTime LocalNow() { return LocalDateTime(Clock().NowUnixMs()); }
int64_t LocalMs(int64_t unixMs) { return unixMs + int64_t{Clock().UtcOffsetSeconds(unixMs)} * 1000; }
int64_t LocalNowMs() { return LocalMs(Clock().NowUnixMs()); }

}  // namespace tt::device
