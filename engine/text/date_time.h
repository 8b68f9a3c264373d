#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/culture.h"

namespace engine {

// A signed length of time in ticks of 100 nanoseconds.
class TimeSpan {
public:
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 1'000 * kTicksPerMillisecond;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}

    // Whole-unit spans; the parts may be of any sign and size (they are simply added up).
    static constexpr TimeSpan fromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                                        std::int64_t seconds, std::int64_t milliseconds = 0) {
        return TimeSpan(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute +
                        seconds * kTicksPerSecond + milliseconds * kTicksPerMillisecond);
    }
    // Fractional spans are rounded to whole milliseconds, halves away from zero. NaN gives zero
    // and a value beyond the range gives the largest span of that sign (both logged).
    static TimeSpan fromDays(double days);
    static TimeSpan fromHours(double hours);
    static TimeSpan fromMinutes(double minutes);
    static TimeSpan fromSeconds(double seconds);
    static TimeSpan fromMilliseconds(double milliseconds);

    static constexpr TimeSpan zero() { return TimeSpan(0); }
    static constexpr TimeSpan max() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan min() { return TimeSpan(INT64_MIN); }

    constexpr std::int64_t ticks() const { return ticks_; }
    // Components; each carries the span's sign (-1.5 hours: hours() -1, minutes() -30).
    constexpr int days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
    constexpr int hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
    constexpr int minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
    constexpr int seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
    constexpr int milliseconds() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }
    // The whole span in one unit, with fractions.
    double totalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
    double totalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
    double totalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
    double totalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    double totalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

    // Sums and differences saturate at the range ends instead of wrapping.
    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan operator-() const { return ticks_ == INT64_MIN ? max() : TimeSpan(-ticks_); }
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]": days only when not zero, the fraction only when not zero.
    std::string toString() const;

private:
    std::int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };

// A calendar date and time of day from 0001-01-01 00:00:00 to 9999-12-31 23:59:59.9999999
// (proleptic Gregorian calendar), in ticks of 100 nanoseconds, tagged with what clock it is on.
// Comparisons look at the ticks only.
class DateTime {
public:
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00

    constexpr DateTime() = default;  // 0001-01-01 00:00:00, unspecified

    // Nothing when the ticks are outside 0..kMaxTicks.
    static std::optional<DateTime> fromTicks(std::int64_t ticks,
                                             DateTimeKind kind = DateTimeKind::Unspecified);
    // Nothing when a field is out of its range (month 1-12, day within the month, hour 0-23,
    // minute and second 0-59, millisecond 0-999, year 1-9999).
    static std::optional<DateTime> make(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0, int millisecond = 0,
                                        DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime now();     // the local wall clock (kind Local)
    static DateTime utcNow();  // the wall clock in UTC (kind Utc)

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);  // 0 when the year or month is out of range

    constexpr std::int64_t ticks() const { return ticks_; }
    constexpr DateTimeKind kind() const { return kind_; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
    int minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
    int second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }
    int millisecond() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000); }
    int dayOfWeek() const {
        return static_cast<int>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7);
    }                       // 0 = Sunday
    int dayOfYear() const;  // 1 = 1 January
    DateTime date() const { return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay, kind_); }
    TimeSpan timeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }
    DateTime withKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

    // Local time of the machine's time zone; an unspecified time counts as UTC here.
    DateTime toLocalTime() const;
    // UTC; an unspecified time counts as local time here.
    DateTime toUniversalTime() const;

    // Nothing when the result leaves the calendar range.
    std::optional<DateTime> add(TimeSpan span) const;
    // As add, but a result outside the range is clamped to the nearest end (logged).
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const;
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(ticks_ - other.ticks_); }
    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    std::strong_ordering operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

    // Writes the date with a standard format (one letter: d D f F g G m M o O r R s t T u U y Y)
    // or a custom pattern (dd, MMM, yy, yyyy, HH, hh, mm, ss, fff, tt, quoted literals, ...).
    // An empty format is "G". A malformed format is logged and gives the "G" text.
    std::string toString(std::string_view format = {}, const Culture& culture = currentCulture()) const;

    // Reads a text that matches the pattern exactly: every numeric field has exactly as many
    // digits as its letters ("yyyy" four, "MM" two; a single letter takes one or two), literals
    // match as written, nothing may precede or follow, and the date must exist in the calendar.
    // Handles y M MMM MMMM d dd H HH h hh m mm s ss f..fffffff t tt and literals; the result is
    // unspecified-kind. Server timestamps: parseExact(text, "yyyy-MM-dd HH:mm:ss", Culture::invariant()).
    static std::optional<DateTime> parseExact(std::string_view text, std::string_view pattern,
                                              const Culture& culture = currentCulture());

private:
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
