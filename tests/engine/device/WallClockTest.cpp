/*
 * Checks the conversion between Unix milliseconds and calendar fields, and the replaceable clock
 * that local time is read from. SetWallClock() changes one clock for the whole process, and
 * passing nullptr brings back the system clock, which ClockSwap does after each test. With a
 * FixedClock the tests choose both the instant and the UTC offset, so the expected dates do not
 * depend on the machine.
 */
#include "engine/device/WallClock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <fstream>

namespace tt::device {
namespace {

TEST(Calendar, KnownInstants) {
  struct Case {
    int64_t ms;
    DateTime expected;
  };
  // The last two fields are the weekday, counted from Sunday as 0, and the day of the year,
  // counted from 1. Instant -1 has to round down into 1969, not towards zero. Day 60 is 29
  // February in 2000 (31 + 29) but 1 March in 2100 (31 + 28 + 1).
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0, 4, 1}},
      {-1, {1969, 12, 31, 23, 59, 59, 999, 3, 365}},
      {951782400000, {2000, 2, 29, 0, 0, 0, 0, 2, 60}},           // leap day of a 400-year leap year
      {1769817599123, {2026, 1, 30, 23, 59, 59, 123, 5, 30}},
      {1798761600000, {2027, 1, 1, 0, 0, 0, 0, 5, 1}},
      {4107542400000, {2100, 3, 1, 0, 0, 0, 0, 1, 60}},           // 2100 is no leap year
      {-2208988800000, {1900, 1, 1, 0, 0, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BreakDown(c.ms), c.expected) << c.ms;
    EXPECT_EQ(Compose(c.expected), c.ms) << c.ms;
  }
}

TEST(Calendar, DaysRoundTripOverCenturies) {
  // 800000 days are about 2190 years, so this runs from before year 0 to beyond 4100. The step is
  // a prime, so the samples fall on changing days and months.
  for (int64_t d = -800000; d <= 800000; d += 997) {
    int y, m, day;
    CivilFromDays(d, y, m, day);
    ASSERT_EQ(DaysFromCivil(y, m, day), d);
    ASSERT_GE(m, 1);
    ASSERT_LE(m, 12);
  }
}

class ClockSwap : public ::testing::Test {
 protected:
  void TearDown() override { SetWallClock(nullptr); }
};

TEST_F(ClockSwap, FixedClockDrivesLocalTime) {
  // The test keeps its own pointer to the clock, so it can still move the time after
  // SetWallClock().
  auto clock = std::make_shared<FixedClock>(1769817599000, 8 * 3600);  // 2026-01-30 23:59:59 UTC
  SetWallClock(clock);
  EXPECT_EQ(Clock().NowUnixMs(), 1769817599000);
  DateTime local = LocalNow();
  EXPECT_EQ(local.year, 2026);
  EXPECT_EQ(local.month, 1);
  EXPECT_EQ(local.day, 31);  // already the next day at UTC+8
  EXPECT_EQ(local.hour, 7);
  EXPECT_EQ(local.dayOfWeek, 6);
  EXPECT_EQ(UtcDateTime(Clock().NowUnixMs()).day, 30);
  // Local milliseconds are the UTC value shifted by the offset, so BreakDown() can turn them
  // straight into local fields.
  EXPECT_EQ(LocalNowMs(), 1769817599000 + 8 * 3600 * 1000);
  EXPECT_EQ(BreakDown(LocalNowMs()), local);

  clock->AdvanceSeconds(1.5);
  EXPECT_EQ(Clock().NowUnixMs(), 1769817600500);
  // This lands on exactly 1769817600000, midnight UTC, which is 19:00 on the day before at UTC-5.
  clock->AdvanceMs(-500);
  clock->SetUtcOffset(-5 * 3600);
  EXPECT_EQ(LocalNow().day, 30);  // 2026-01-31 00:00 UTC is the evening before at UTC-5
  EXPECT_EQ(LocalNow().hour, 19);
  clock->Set(0);
  EXPECT_EQ(LocalDateTime(0).year, 1969);
}

TEST_F(ClockSwap, SystemClockFollowsTheMachine) {
  SetWallClock(nullptr);
  using namespace std::chrono;
  // Reading the same system clock before and after gives limits for the value without assuming how
  // fast the test runs.
  int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  int64_t now = Clock().NowUnixMs();
  int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

TEST_F(ClockSwap, SystemOffsetFollowsTimeZoneAndDaylightSaving) {
  if (!std::ifstream("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no time zone data on this machine";
  const char* old = getenv("TZ");
  // Copied, because the setenv() calls below may invalidate the pointer from getenv().
  std::string saved = old ? old : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  SystemClock sys;
  EXPECT_EQ(sys.UtcOffsetSeconds(1767225600000), 3600);      // 2026-01-01: CET
  EXPECT_EQ(sys.UtcOffsetSeconds(1782864000000), 7200);      // 2026-07-01: CEST
  setenv("TZ", "UTC", 1);
  // tzset() makes the C library read TZ again. The same SystemClock object then gives the new
  // offset, so it does not hold on to the old one.
  tzset();
  EXPECT_EQ(sys.UtcOffsetSeconds(1782864000000), 0);
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace tt::device
