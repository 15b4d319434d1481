#pragma once
// The local wall clock. Game code reads calendar time only through Clock(), so tests
// can fix it (FixedClock) and move it at will.
#include <cstdint>
#include <memory>

namespace tt::device {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Milliseconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t NowUnixMs() = 0;
  // Offset of local time from UTC at that instant (east positive), in seconds.
  virtual int UtcOffsetSeconds(int64_t unixMs) = 0;
};

// The machine's clock and time zone (localtime_r, so TZ and daylight saving apply).
class SystemClock : public WallClock {
 public:
  int64_t NowUnixMs() override;
  int UtcOffsetSeconds(int64_t unixMs) override;
};

// A clock that moves only when told to; one fixed UTC offset.
class FixedClock : public WallClock {
 public:
  explicit FixedClock(int64_t unixMs = 0, int utcOffsetSeconds = 0) : now_(unixMs), offset_(utcOffsetSeconds) {}
  int64_t NowUnixMs() override { return now_; }
  int UtcOffsetSeconds(int64_t) override { return offset_; }
  void Set(int64_t unixMs) { now_ = unixMs; }
  void AdvanceMs(int64_t ms) { now_ += ms; }
  void AdvanceSeconds(double s) { now_ += static_cast<int64_t>(s * 1000.0); }
  void SetUtcOffset(int seconds) { offset_ = seconds; }

 private:
  int64_t now_;
  int offset_;
};

// The process-wide clock (a SystemClock unless replaced; nullptr restores it).
// Main thread only: replace it between frames, not while a caller holds Clock().
void SetWallClock(std::shared_ptr<WallClock> clock);
WallClock& Clock();

// A calendar breakdown. dayOfWeek: 0 Sunday ... 6 Saturday; dayOfYear 1-based.
struct DateTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;
  int dayOfYear = 1;
  bool operator==(const DateTime&) const = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

// The fields of `ms` read as milliseconds since 1970-01-01 00:00 with no zone applied.
DateTime BreakDown(int64_t ms);
// The inverse: fields (month and day ranges as in DateTime; dayOfWeek/dayOfYear ignored)
// to milliseconds since 1970-01-01 00:00 with no zone applied.
int64_t Compose(const DateTime& dt);

// The instant `unixMs` in local time of the clock (default: Clock()).
DateTime LocalDateTime(int64_t unixMs);
DateTime LocalDateTime(int64_t unixMs, WallClock& clock);
DateTime UtcDateTime(int64_t unixMs);
// Now, in local time of Clock().
DateTime LocalNow();
// Local wall time as a millisecond count: unixMs plus the local offset. This is the
// "local time stamp" the game stores (its date fields read back through BreakDown).
int64_t LocalMs(int64_t unixMs);
int64_t LocalNowMs();

}  // namespace tt::device
