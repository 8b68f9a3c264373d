/*
 * Does calendar and time-span arithmetic on 64-bit counts of 100 ns ticks; a date's count starts
 * at 0001-01-01. dayNumber() turns a date into days and civilFromTicks() turns ticks back, both
 * using the same month tables. Span arithmetic saturates at the ends of its range, while dates
 * either report a result outside the calendar as nothing or clamp it. Conversions between local
 * time and UTC ask the system's time zone data for the offset at the instant concerned.
 */
#include "engine/text/date_time.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/log.h"
#include "engine/text/detail/date_time_text.h"

namespace engine {
namespace {

using detail::appendPadded;
using detail::localOffsetAtLocal;

// Entry 12 is the length of the year, so December needs no special case when lengths are
// subtracted or months searched.
constexpr std::array<int, 13> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysBeforeMonthLeap = {0,   31,  60,  91,  121, 152, 182,
                                                      213, 244, 274, 305, 335, 366};

// Day number (0 = 0001-01-01) of a valid date.
std::int64_t dayNumber(int year, int month, int day) {
    const auto& before = DateTime::isLeapYear(year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
    // Whole years before this one, with their leap days added. For 2000-03-01, y is 1999: 729635 +
    // 499 - 19 + 4 = 730119, plus 60 days before March in a leap year, gives 730179. The month
    // must be 1 to 12, as it indexes the table.
    const std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + before[static_cast<std::size_t>(month - 1)] + day - 1;
}

struct CivilDate {
    int year;
    int month;
    int day;
    int dayOfYear;  // 0-based
};

// Peels off blocks of 400, 100, 4 and 1 years (146097, 36524, 1461 and 365 days); what is left is
// the day within the year. Ticks must not be negative.
CivilDate civilFromTicks(std::int64_t ticks) {
    std::int64_t n = ticks / TimeSpan::kTicksPerDay;
    const std::int64_t y400 = n / 146097;
    n -= y400 * 146097;
    std::int64_t y100 = n / 36524;
    // The last day of a 400-year block would count as a fifth century. For 0400-12-31, n is 146096
    // and 146096 / 36524 is 4; held at 3, it stays in year 400.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    const std::int64_t y4 = n / 1461;
    n -= y4 * 1461;
    std::int64_t y1 = n / 365;
    // Likewise day 1460 of a four-year block is the last day of its leap year, not the start of a
    // fifth year.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    CivilDate date{};
    date.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    date.dayOfYear = static_cast<int>(n);
    const auto& before = DateTime::isLeapYear(date.year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
    // The search ends by month 12 at the latest, because the last table entry is greater than any
    // day index of that year.
    int month = 1;
    while (before[static_cast<std::size_t>(month)] <= n) ++month;
    date.month = month;
    date.day = static_cast<int>(n - before[static_cast<std::size_t>(month - 1)] + 1);
    return date;
}

// For results that must be a date: a zone offset can push a time near either end of the calendar
// outside it.
std::int64_t clampTicks(std::int64_t ticks) {
    if (ticks < 0) return 0;
    if (ticks > DateTime::kMaxTicks) return DateTime::kMaxTicks;
    return ticks;
}

// Offset of the machine's time zone from UTC at a UTC instant, in ticks.
std::int64_t localOffsetAtUtc(std::int64_t utcTicks) {
    // Whole seconds are enough for the lookup, so the fraction is dropped.
    const std::int64_t seconds = (utcTicks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // When the system cannot convert the time, local time is treated as UTC.
    if (localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond;
}

TimeSpan spanFromUnits(double value, double ticksPerUnit, const char* unit) {
    // NaN must go first: it would pass the range test below, since every comparison with it is
    // false, and converting it to an integer is undefined.
    if (std::isnan(value)) {
        Log::warning(std::string("TimeSpan: NaN ") + unit + " read as zero");
        return TimeSpan::zero();
    }
    // Whole milliseconds, halves away from zero.
    const double millis = value * (ticksPerUnit / TimeSpan::kTicksPerMillisecond);
    // Adding half and then cutting the fraction in the cast rounds to nearest: 0.0006 seconds is
    // 0.6 ms, becomes 1.1 and ends as 1 ms; -0.0006 seconds ends as -1 ms.
    const double rounded = millis + (millis >= 0 ? 0.5 : -0.5);
    constexpr double kLimit = static_cast<double>(INT64_MAX / TimeSpan::kTicksPerMillisecond);
    // Within this limit the multiplication back to ticks cannot overflow. Infinities are caught
    // here too and give the longest or shortest span.
    if (rounded >= kLimit || rounded <= -kLimit) {
        Log::warning(std::string("TimeSpan: ") + unit + " beyond the range of a time span");
        return rounded > 0 ? TimeSpan::max() : TimeSpan::min();
    }
    return TimeSpan(static_cast<std::int64_t>(rounded) * TimeSpan::kTicksPerMillisecond);
}

}  // namespace

namespace detail {

// Offset of the machine's time zone at a local wall time (the later offset wins in a repeated hour).
std::int64_t localOffsetAtLocal(std::int64_t localTicks) {
    // The offset depends on the UTC instant, which is not known yet. The first lookup reads the
    // wall time as if it were UTC; the second uses the instant corrected by that guess.
    const std::int64_t guess = localOffsetAtUtc(localTicks);
    const std::int64_t second = localOffsetAtUtc(localTicks - guess);
    return second;
}

}  // namespace detail

// ---- TimeSpan ----

TimeSpan TimeSpan::fromDays(double days) {
    return spanFromUnits(days, static_cast<double>(kTicksPerDay), "days");
}
TimeSpan TimeSpan::fromHours(double hours) {
    return spanFromUnits(hours, static_cast<double>(kTicksPerHour), "hours");
}
TimeSpan TimeSpan::fromMinutes(double minutes) {
    return spanFromUnits(minutes, static_cast<double>(kTicksPerMinute), "minutes");
}
TimeSpan TimeSpan::fromSeconds(double seconds) {
    return spanFromUnits(seconds, static_cast<double>(kTicksPerSecond), "seconds");
}
TimeSpan TimeSpan::fromMilliseconds(double milliseconds) {
    return spanFromUnits(milliseconds, static_cast<double>(kTicksPerMillisecond), "milliseconds");
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    std::int64_t result = 0;
    // A sum overflows only when both spans have the same sign, so the sign of `other` tells which
    // end was passed.
    if (__builtin_add_overflow(ticks_, other.ticks_, &result)) return other.ticks_ > 0 ? max() : min();
    return TimeSpan(result);
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    std::int64_t result = 0;
    // Subtracting a negative span can only overflow upwards, a positive one only downwards.
    if (__builtin_sub_overflow(ticks_, other.ticks_, &result)) return other.ticks_ < 0 ? max() : min();
    return TimeSpan(result);
}

std::string TimeSpan::toString() const {
    std::string out;
    // Work on the magnitude as unsigned so the most negative span prints too.
    const bool negative = ticks_ < 0;
    // Negating the smallest 64-bit value would overflow, so 1 is added before the negation and
    // again after it, as unsigned.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(ticks_ + 1)) + 1 : static_cast<std::uint64_t>(ticks_);
    if (negative) out += '-';
    const std::uint64_t days = magnitude / kTicksPerDay;
    const std::uint64_t rest = magnitude % kTicksPerDay;
    // Days appear only when there are some: 90 minutes gives "01:30:00", minus 26 hours gives
    // "-1.02:00:00".
    if (days != 0) {
        out += std::to_string(days);
        out += '.';
    }
    appendPadded(out, static_cast<std::int64_t>(rest / kTicksPerHour), 2);
    out += ':';
    appendPadded(out, static_cast<std::int64_t>(rest / kTicksPerMinute % 60), 2);
    out += ':';
    appendPadded(out, static_cast<std::int64_t>(rest / kTicksPerSecond % 60), 2);
    const std::uint64_t fraction = rest % kTicksPerSecond;
    if (fraction != 0) {
        out += '.';
        // Seven digits, one per power of ten in a second's 10,000,000 ticks: 1.5 seconds prints as
        // "00:00:01.5000000".
        appendPadded(out, static_cast<std::int64_t>(fraction), 7);
    }
    return out;
}

// ---- DateTime ----

bool DateTime::isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::daysInMonth(int year, int month) {
    // The 0 for an impossible year or month is what makes make() refuse them, as no day is then
    // small enough.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    const auto& before = isLeapYear(year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
    // February 2024 is 60 - 31 = 29.
    return before[static_cast<std::size_t>(month)] - before[static_cast<std::size_t>(month - 1)];
}

std::optional<DateTime> DateTime::fromTicks(std::int64_t ticks, DateTimeKind kind) {
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::make(int year, int month, int day, int hour, int minute, int second,
                                       int millisecond, DateTimeKind kind) {
    // Must come before dayNumber(), which indexes its table by month without a check.
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (millisecond < 0 || millisecond > 999) return std::nullopt;
    const std::int64_t ticks = dayNumber(year, month, day) * TimeSpan::kTicksPerDay +
                               hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
                               second * TimeSpan::kTicksPerSecond +
                               millisecond * TimeSpan::kTicksPerMillisecond;
    return DateTime(ticks, kind);
}

DateTime DateTime::utcNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // The system clock counts from the Unix epoch, so its time is converted to ticks and then
    // moved to the calendar's start.
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(since);
    return DateTime(clampTicks(kUnixEpochTicks + ticks.count()), DateTimeKind::Utc);
}

DateTime DateTime::now() {
    return utcNow().toLocalTime();
}

int DateTime::year() const {
    return civilFromTicks(ticks_).year;
}
int DateTime::month() const {
    return civilFromTicks(ticks_).month;
}
int DateTime::day() const {
    return civilFromTicks(ticks_).day;
}
int DateTime::dayOfYear() const {
    // The stored index starts at 0, so 1 January reads as 1.
    return civilFromTicks(ticks_).dayOfYear + 1;
}

DateTime DateTime::toLocalTime() const {
    // Any kind other than Local is taken to be UTC, and the offset is added.
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(clampTicks(ticks_ + localOffsetAtUtc(ticks_)), DateTimeKind::Local);
}

DateTime DateTime::toUniversalTime() const {
    // Here any kind other than Utc is taken to be local time, the opposite of toLocalTime(), so a
    // date marked as neither shifts in both.
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(clampTicks(ticks_ - localOffsetAtLocal(ticks_)), DateTimeKind::Utc);
}

std::optional<DateTime> DateTime::add(TimeSpan span) const {
    std::int64_t result = 0;
    // Two checks are needed: this one for the 64-bit sum, fromTicks() for the calendar range. The
    // kind is carried over unchanged.
    if (__builtin_add_overflow(ticks_, span.ticks(), &result)) return std::nullopt;
    return fromTicks(result, kind_);
}

DateTime DateTime::operator+(TimeSpan span) const {
    if (auto result = add(span)) return *result;
    Log::warning("DateTime: result beyond the calendar range, clamped");
    // The direction of the span tells which end of the calendar was passed.
    return DateTime(span.ticks() > 0 ? kMaxTicks : 0, kind_);
}

DateTime DateTime::operator-(TimeSpan span) const {
    return *this + (-span);
}

}  // namespace engine
