/*
 * Converts dates between ticks, calendar fields, text and the saved 64-bit form, and supplies the
 * current time from a replaceable source. Parse checks the text and goes through FromParts to
 * DaysFromCivil, while ToString takes the way back through CivilFromDays. Both directions share a
 * day count in which 0001-01-01 is day 0.
 */
#include "platform/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March. April is month 1 in this count, so 1 April gives (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days. For 1970-01-01 the era is 4 and doe is 135080, which makes
  // 719468 and so day 0 since 1970.
  const int64_t daysSince1970 = era * 146097 + static_cast<int64_t>(doe) - 719468;
  return daysSince1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras.
void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Here 0 is March and 10 is January; the next line moves January and February into the following
  // calendar year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

std::unique_ptr<ClockSource>& SourceSlot() {
  static std::unique_ptr<ClockSource> source = std::make_unique<SystemClock>();
  return source;
}

}  // namespace

// Does no range checks. Parse makes its own before calling; other callers must pass a real date.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const int64_t ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                        minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond;
  return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::Parse(const std::string& text, DateTimeKind kind) {
  int y, mo, d, h, mi, s;
  char tail;
  // The final %c matches only when something follows the seconds, so exactly 6 fields means no
  // trailing text.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return std::nullopt;  // 2026-02-30 is no date
  return FromParts(y, mo, d, h, mi, s, kind);
}

// Fractions of a second and the kind are not written, so the text alone cannot restore the full
// value.
std::string DateTime::ToString() const {
  const int64_t days = ticks_ / TimeSpan::TicksPerDay;
  const int64_t rest = ticks_ % TimeSpan::TicksPerDay;
  int y, m, d;
  CivilFromDays(days, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d,
                static_cast<int>(rest / TimeSpan::TicksPerHour), static_cast<int>(rest / TimeSpan::TicksPerMinute % 60),
                static_cast<int>(rest / TimeSpan::TicksPerSecond % 60));
  return buf;
}

DateTime DateTime::FromBinary(uint64_t raw) {
  const auto ticks = static_cast<int64_t>(raw & ((uint64_t{1} << 62) - 1));
  // A raw kind of 3 reads as local, as the format's reference reader does.
  const auto kindBits = static_cast<unsigned>(raw >> 62);
  return DateTime(ticks, kindBits == 0   ? DateTimeKind::Unspecified
                         : kindBits == 1 ? DateTimeKind::Utc
                                         : DateTimeKind::Local);
}

DateTime SystemClock::LocalNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  // Taken from the same reading as the seconds. A tick is 100 ns, so 123456789 ns adds 1234567
  // ticks.
  const auto sub = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1'000'000'000;
  const DateTime base = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                            local.tm_min, local.tm_sec, DateTimeKind::Local);
  return base + TimeSpan(sub / 100);
}

namespace Clock {
DateTime Now() {
  return SourceSlot()->LocalNow();
}
ClockSource& Source() {
  return *SourceSlot();
}
// Takes ownership and frees the previous source. The source must not be null, because Now and
// Source dereference it unchecked.
void SetSource(std::unique_ptr<ClockSource> source) {
  SourceSlot() = std::move(source);
}
}  // namespace Clock

}  // namespace engine
