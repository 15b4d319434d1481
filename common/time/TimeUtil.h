#pragma once
// The game's calendar time: a date and time with no time zone attached, kept as
// milliseconds since 1970-01-01 00:00:00 of the same wall clock. Time stamps are that
// count itself (ToTimeStamp/ToDateTime convert nothing).
#include <compare>
#include <cstdint>
#include <string>

namespace tt {

struct TimeSpan {
  int64_t ms = 0;
  static constexpr int64_t kMsPerDay = 86400000;
  static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * 1000.0)}; }
  static TimeSpan FromDays(int64_t d) { return {d * kMsPerDay}; }
  // Whole days, truncated toward zero.
  int64_t Days() const { return ms / kMsPerDay; }
  double TotalDays() const { return static_cast<double>(ms) / kMsPerDay; }
  double TotalSeconds() const { return static_cast<double>(ms) / 1000.0; }
  auto operator<=>(const TimeSpan&) const = default;
};

class DateTime {
 public:
  constexpr DateTime() = default;
  static DateTime FromMs(int64_t msSince1970) { return DateTime(msSince1970); }
  // Out-of-range fields are normalised (month 13 is January of the next year).
  static DateTime Of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
  // 0001-01-01 00:00:00, where an unsynchronised game clock starts.
  static DateTime MinValue();

  int64_t Ms() const { return ms_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfWeek() const;  // 0 Sunday ... 6 Saturday

  // Midnight of the same day.
  DateTime Date() const;
  // Time since midnight.
  TimeSpan TimeOfDay() const;
  // Whole seconds (the milliseconds dropped).
  DateTime TruncateToSeconds() const;

  DateTime AddMilliseconds(int64_t ms) const { return DateTime(ms_ + ms); }
  DateTime AddSeconds(double s) const { return DateTime(ms_ + static_cast<int64_t>(s * 1000.0)); }
  DateTime AddDays(int64_t d) const { return DateTime(ms_ + d * TimeSpan::kMsPerDay); }
  DateTime operator+(TimeSpan t) const { return DateTime(ms_ + t.ms); }
  DateTime operator-(TimeSpan t) const { return DateTime(ms_ - t.ms); }
  TimeSpan operator-(DateTime o) const { return {ms_ - o.ms_}; }
  auto operator<=>(const DateTime&) const = default;

  // "yyyy-MM-dd HH:mm:ss".
  std::string ToString() const;

 private:
  explicit constexpr DateTime(int64_t ms) : ms_(ms) {}
  int64_t ms_ = 0;
};

class TimeUtil {
 public:
  // Whole milliseconds from 1970-01-01 00:00:00 to the date.
  static int64_t ToTimeStamp(DateTime dt) { return dt.Ms(); }
  static DateTime ToDateTime(int64_t milliseconds) { return DateTime::FromMs(milliseconds); }
  // The device's local date and time now (engine/device wall clock).
  static DateTime LocalNow();
};

}  // namespace tt
