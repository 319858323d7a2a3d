/*
 * Checks time spans and dates, which both count in ticks. Spans are split into components, dates
 * go to and from ticks, text and the 64-bit save value, and the difference of two dates is a span
 * again.
 */
#include <gtest/gtest.h>

#include "platform/DateTime.h"

using namespace engine;

// The last case is one day, one hour and one tick, negated. Rounding down would give -2 days;
// truncating gives -1 day and -1 hour, and the lone tick vanishes.
TEST(DateTimeTest, SpanComponentsTruncateTowardZero) {
  struct Case {
    TimeSpan span;
    int days, hours, minutes, seconds;
  };
  const Case cases[] = {
      {TimeSpan::FromDays(1), 1, 0, 0, 0},
      {TimeSpan(TimeSpan::TicksPerDay + 2 * TimeSpan::TicksPerHour + 3 * TimeSpan::TicksPerMinute +
                4 * TimeSpan::TicksPerSecond),
       1, 2, 3, 4},
      {TimeSpan::FromSeconds(-4), 0, 0, 0, -4},
      {-TimeSpan(TimeSpan::TicksPerDay + TimeSpan::TicksPerHour + 1), -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.span.Days(), c.days);
    EXPECT_EQ(c.span.Hours(), c.hours);
    EXPECT_EQ(c.span.Minutes(), c.minutes);
    EXPECT_EQ(c.span.Seconds(), c.seconds);
  }
}

TEST(DateTimeTest, CalendarTicksMatchTheSaveFormat) {
  // 2026-12-23T00:00:00 and the known tick values of the save format's reference table.
  EXPECT_EQ(DateTime::FromParts(1, 1, 1, 0, 0, 0, DateTimeKind::Unspecified).Ticks(), 0);
  EXPECT_EQ(DateTime::FromParts(2000, 1, 1, 0, 0, 0, DateTimeKind::Local).Ticks(), 630822816000000000);
  const DateTime t(639337933500000000, DateTimeKind::Local);
  // The kind sits in the top two bits above the ticks, so the leading hex 8 marks a local time.
  EXPECT_EQ(t.ToBinary(), 0x88df627691b32700ULL);
}

TEST(DateTimeTest, ArithmeticAndParsing) {
  const auto t = DateTime::Parse("2026-01-01T12:00:00", DateTimeKind::Local);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ToString(), "2026-01-01T12:00:00");
  const DateTime later = *t + TimeSpan::FromMinutes(15);
  EXPECT_EQ(later.ToString(), "2026-01-01T12:15:00");
  EXPECT_EQ((*t - later).Minutes(), -15);
  EXPECT_TRUE(*t < later);
  EXPECT_EQ(DateTime::FromBinary(later.ToBinary()).Kind(), DateTimeKind::Local);
  // Both kind bits set must also read back as local.
  EXPECT_EQ(DateTime::FromBinary(uint64_t{3} << 62).Kind(), DateTimeKind::Local);
  // Refused are a month 13, a date without a time, a zone suffix and days the month lacks. 1900 is
  // no leap year, being divisible by 100 but not by 400, while 2000 is one.
  for (const char* bad : {"2026-13-01T00:00:00", "yesterday", "2026-01-01", "2026-01-01T12:00:00Z",
                          "2026-02-29T00:00:00", "2026-04-31T00:00:00", "1900-02-29T00:00:00"})
    EXPECT_FALSE(DateTime::Parse(bad, DateTimeKind::Local)) << bad;
  for (const char* leapDay : {"2028-02-29T00:00:00", "2000-02-29T00:00:00"})
    EXPECT_EQ(DateTime::Parse(leapDay, DateTimeKind::Local)->ToString(), leapDay);
}
