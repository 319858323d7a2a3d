#pragma once
// Date-time values as the save file holds them: 100 ns ticks since 0001-01-01 00:00 with a kind.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  static constexpr TimeSpan FromDays(double d) { return TimeSpan(static_cast<int64_t>(d * TicksPerDay)); }
  static constexpr TimeSpan FromHours(double h) { return TimeSpan(static_cast<int64_t>(h * TicksPerHour)); }
  static constexpr TimeSpan FromMinutes(double m) { return TimeSpan(static_cast<int64_t>(m * TicksPerMinute)); }
  static constexpr TimeSpan FromSeconds(double s) { return TimeSpan(static_cast<int64_t>(s * TicksPerSecond)); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Components truncate toward zero, so a negative span has non-positive components.
  constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }

  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

  constexpr DateTime() = default;
  constexpr DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
  // Calendar constructor (proleptic Gregorian).
  static DateTime FromParts(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind);
  // "YYYY-MM-DDTHH:MM:SS"
  static std::optional<DateTime> Parse(const std::string& text, DateTimeKind kind);

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  std::string ToString() const;  // "YYYY-MM-DDTHH:MM:SS"

  // The 8 bytes of the save format: ticks in the low 62 bits, kind in the top 2.
  uint64_t ToBinary() const { return static_cast<uint64_t>(ticks_) | (static_cast<uint64_t>(kind_) << 62); }
  static DateTime FromBinary(uint64_t raw);

  DateTime operator+(TimeSpan s) const { return DateTime(ticks_ + s.Ticks(), kind_); }
  DateTime operator-(TimeSpan s) const { return DateTime(ticks_ - s.Ticks(), kind_); }
  TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
  // Comparisons are plain tick comparisons, whatever the kinds.
  bool operator<(const DateTime& o) const { return ticks_ < o.ticks_; }
  bool operator<=(const DateTime& o) const { return ticks_ <= o.ticks_; }
  bool operator>(const DateTime& o) const { return ticks_ > o.ticks_; }
  bool operator>=(const DateTime& o) const { return ticks_ >= o.ticks_; }
  bool SameAs(const DateTime& o) const { return ticks_ == o.ticks_ && kind_ == o.kind_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Where "now" comes from. The engine holds one; tests and the runner put in a manual one.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual DateTime LocalNow() = 0;
  virtual void Advance(double /*realSeconds*/) {}
};

class SystemClock final : public ClockSource {
 public:
  DateTime LocalNow() override;
};

// Starts at a given local time and moves only with the real time the engine reports.
class ManualClock final : public ClockSource {
 public:
  explicit ManualClock(DateTime start) : now_(start) {}
  DateTime LocalNow() override { return DateTime(now_.Ticks(), DateTimeKind::Local); }
  void Advance(double realSeconds) override { now_ = now_ + TimeSpan::FromSeconds(realSeconds); }
  void Set(DateTime t) { now_ = t; }
  void Move(TimeSpan s) { now_ = now_ + s; }

 private:
  DateTime now_;
};

namespace Clock {
DateTime Now();  // local now from the engine's clock source
ClockSource& Source();
void SetSource(std::unique_ptr<ClockSource> source);
}  // namespace Clock

}  // namespace engine
