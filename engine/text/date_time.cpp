#include "engine/text/date_time.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::array<int, 13> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysBeforeMonthLeap = {0,   31,  60,  91,  121, 152, 182,
                                                      213, 244, 274, 305, 335, 366};

// Day number (0 = 0001-01-01) of a valid date.
std::int64_t dayNumber(int year, int month, int day) {
    const auto& before = DateTime::isLeapYear(year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
    const std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + before[static_cast<std::size_t>(month - 1)] + day - 1;
}

struct CivilDate {
    int year;
    int month;
    int day;
    int dayOfYear;  // 0-based
};

CivilDate civilFromTicks(std::int64_t ticks) {
    std::int64_t n = ticks / TimeSpan::kTicksPerDay;
    const std::int64_t y400 = n / 146097;
    n -= y400 * 146097;
    std::int64_t y100 = n / 36524;
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    const std::int64_t y4 = n / 1461;
    n -= y4 * 1461;
    std::int64_t y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    CivilDate date{};
    date.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    date.dayOfYear = static_cast<int>(n);
    const auto& before = DateTime::isLeapYear(date.year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
    int month = 1;
    while (before[static_cast<std::size_t>(month)] <= n) ++month;
    date.month = month;
    date.day = static_cast<int>(n - before[static_cast<std::size_t>(month - 1)] + 1);
    return date;
}

std::int64_t clampTicks(std::int64_t ticks) {
    if (ticks < 0) return 0;
    if (ticks > DateTime::kMaxTicks) return DateTime::kMaxTicks;
    return ticks;
}

// Offset of the machine's time zone from UTC at a UTC instant, in ticks.
std::int64_t localOffsetAtUtc(std::int64_t utcTicks) {
    const std::int64_t seconds = (utcTicks - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond;
}

// Offset of the machine's time zone at a local wall time (the later offset wins in a repeated hour).
std::int64_t localOffsetAtLocal(std::int64_t localTicks) {
    const std::int64_t guess = localOffsetAtUtc(localTicks);
    const std::int64_t second = localOffsetAtUtc(localTicks - guess);
    return second;
}

TimeSpan spanFromUnits(double value, double ticksPerUnit, const char* unit) {
    if (std::isnan(value)) {
        Log::warning(std::string("TimeSpan: NaN ") + unit + " read as zero");
        return TimeSpan::zero();
    }
    // Whole milliseconds, halves away from zero.
    const double millis = value * (ticksPerUnit / TimeSpan::kTicksPerMillisecond);
    const double rounded = millis + (millis >= 0 ? 0.5 : -0.5);
    constexpr double kLimit = static_cast<double>(INT64_MAX / TimeSpan::kTicksPerMillisecond);
    if (rounded >= kLimit || rounded <= -kLimit) {
        Log::warning(std::string("TimeSpan: ") + unit + " beyond the range of a time span");
        return rounded > 0 ? TimeSpan::max() : TimeSpan::min();
    }
    return TimeSpan(static_cast<std::int64_t>(rounded) * TimeSpan::kTicksPerMillisecond);
}

void appendPadded(std::string& out, std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
    out += digits;
}

int repeatCount(std::string_view pattern, std::size_t at) {
    std::size_t end = at;
    while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
    return static_cast<int>(end - at);
}

// Reads a quoted literal starting at the quote; returns false when it never closes.
bool readQuoted(std::string_view pattern, std::size_t& i, std::string& literal) {
    const char quote = pattern[i++];
    while (i < pattern.size()) {
        const char c = pattern[i++];
        if (c == quote) return true;
        if (c == '\\') {
            if (i >= pattern.size()) return false;
            literal += pattern[i++];
        } else {
            literal += c;
        }
    }
    return false;
}

void appendOffset(std::string& out, std::int64_t offsetTicks, int letters) {
    const std::int64_t totalMinutes = offsetTicks / TimeSpan::kTicksPerMinute;
    out += totalMinutes < 0 ? '-' : '+';
    const std::int64_t magnitude = totalMinutes < 0 ? -totalMinutes : totalMinutes;
    if (letters == 1) {
        appendPadded(out, magnitude / 60, 1);
    } else {
        appendPadded(out, magnitude / 60, 2);
        if (letters >= 3) {
            out += ':';
            appendPadded(out, magnitude % 60, 2);
        }
    }
}

std::int64_t offsetOf(const DateTime& value) {
    if (value.kind() == DateTimeKind::Utc) return 0;
    return localOffsetAtLocal(value.ticks());
}

bool formatCustom(const DateTime& value, std::string_view pattern, const Culture& culture, std::string& out) {
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const int run = repeatCount(pattern, i);
        // "h", "H", "m", "s": one letter is the bare number, two or more are two digits.
        auto clockField = [&](int field) {
            appendPadded(out, field, run < 2 ? run : 2);
            i += static_cast<std::size_t>(run);
        };
        switch (c) {
            case 'g':
                out += culture.eraName;
                i += static_cast<std::size_t>(run);
                break;
            case 'h':
                clockField(value.hour() % 12 == 0 ? 12 : value.hour() % 12);
                break;
            case 'H':
                clockField(value.hour());
                break;
            case 'm':
                clockField(value.minute());
                break;
            case 's':
                clockField(value.second());
                break;
            case 'f':
            case 'F': {
                if (run > 7) return false;
                std::int64_t fraction = value.ticks() % TimeSpan::kTicksPerSecond;
                for (int k = run; k < 7; ++k) fraction /= 10;
                std::string digits;
                appendPadded(digits, fraction, run);
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                i += static_cast<std::size_t>(run);
                break;
            }
            case 't': {
                const std::string& designator =
                    value.hour() < 12 ? culture.amDesignator : culture.pmDesignator;
                if (run == 1) {
                    if (!designator.empty()) out += designator.front();
                } else {
                    out += designator;
                }
                i += static_cast<std::size_t>(run);
                break;
            }
            case 'd':
                if (run <= 2) {
                    appendPadded(out, value.day(), run);
                } else {
                    const auto& names = run == 3 ? culture.abbreviatedDayNames : culture.dayNames;
                    out += names[static_cast<std::size_t>(value.dayOfWeek())];
                }
                i += static_cast<std::size_t>(run);
                break;
            case 'M':
                if (run <= 2) {
                    appendPadded(out, value.month(), run);
                } else {
                    const auto& names = run == 3 ? culture.abbreviatedMonthNames : culture.monthNames;
                    out += names[static_cast<std::size_t>(value.month() - 1)];
                }
                i += static_cast<std::size_t>(run);
                break;
            case 'y':
                if (run <= 2) {
                    appendPadded(out, value.year() % 100, run);
                } else {
                    appendPadded(out, value.year(), run);
                }
                i += static_cast<std::size_t>(run);
                break;
            case 'z':
                appendOffset(out, offsetOf(value), run);
                i += static_cast<std::size_t>(run);
                break;
            case 'K':
                if (value.kind() == DateTimeKind::Utc) {
                    out += 'Z';
                } else if (value.kind() == DateTimeKind::Local) {
                    appendOffset(out, localOffsetAtLocal(value.ticks()), 3);
                }
                ++i;
                break;
            case ':':
                out += culture.timeSeparator;
                ++i;
                break;
            case '/':
                out += culture.dateSeparator;
                ++i;
                break;
            case '\'':
            case '"': {
                std::string literal;
                if (!readQuoted(pattern, i, literal)) return false;
                out += literal;
                break;
            }
            case '%':
                // "%d": one letter used as a custom pattern rather than a standard format.
                if (i + 1 >= pattern.size() || pattern[i + 1] == '%') return false;
                if (!formatCustom(value, pattern.substr(i + 1, 1), culture, out)) return false;
                i += 2;
                break;
            case '\\':
                if (i + 1 >= pattern.size()) return false;
                out += pattern[i + 1];
                i += 2;
                break;
            default:
                out += c;
                ++i;
                break;
        }
    }
    return true;
}

std::string standardPattern(char letter, const Culture& culture, bool& invariantTexts, bool& toUtc) {
    invariantTexts = false;
    toUtc = false;
    switch (letter) {
        case 'd':
            return culture.shortDatePattern;
        case 'D':
            return culture.longDatePattern;
        case 'f':
            return culture.longDatePattern + " " + culture.shortTimePattern;
        case 'F':
            return culture.longDatePattern + " " + culture.longTimePattern;
        case 'g':
            return culture.shortDatePattern + " " + culture.shortTimePattern;
        case 'G':
            return culture.shortDatePattern + " " + culture.longTimePattern;
        case 'm':
        case 'M':
            return culture.monthDayPattern;
        case 'o':
        case 'O':
            invariantTexts = true;
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r':
        case 'R':
            invariantTexts = true;
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's':
            invariantTexts = true;
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return culture.shortTimePattern;
        case 'T':
            return culture.longTimePattern;
        case 'u':
            invariantTexts = true;
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'U':
            toUtc = true;
            return culture.longDatePattern + " " + culture.longTimePattern;
        case 'y':
        case 'Y':
            return culture.yearMonthPattern;
        default:
            return {};
    }
}

// ---- exact parsing ----

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithIgnoreCase(std::string_view text, std::size_t at, std::string_view word) {
    if (word.empty() || text.size() - at < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (lowerAscii(text[at + k]) != lowerAscii(word[k])) return false;
    }
    return true;
}

// Reads between minDigits and maxDigits digits.
bool readDigits(std::string_view text, std::size_t& at, int minDigits, int maxDigits, int& value) {
    int count = 0;
    int result = 0;
    while (count < maxDigits && at < text.size() && isDigit(text[at])) {
        // A long run ("yyyyyyyyyy") must not overflow; a value this large fits no field anyway.
        if (result < 100'000'000) result = result * 10 + (text[at] - '0');
        ++at;
        ++count;
    }
    if (count < minDigits) return false;
    value = result;
    return true;
}

// Longest name of the list that the text holds at `at`; index or -1.
template <std::size_t N>
int matchName(std::string_view text, std::size_t& at, const std::array<std::string, N>& names) {
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t k = 0; k < N; ++k) {
        if (names[k].size() > bestLength && startsWithIgnoreCase(text, at, names[k])) {
            best = static_cast<int>(k);
            bestLength = names[k].size();
        }
    }
    if (best >= 0) at += bestLength;
    return best;
}

bool setField(int& field, int value) {
    if (field != -1 && field != value) return false;
    field = value;
    return true;
}

bool matchLiteral(std::string_view text, std::size_t& at, std::string_view literal) {
    if (text.substr(at, literal.size()) != literal) return false;
    at += literal.size();
    return true;
}

struct ParsedFields {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    std::int64_t fractionTicks = 0;
    int dayOfWeek = -1;
    int meridiem = -1;  // 0 AM, 1 PM
};

bool parseWithPattern(std::string_view text, std::string_view pattern, const Culture& culture,
                      ParsedFields& f) {
    std::size_t at = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const int run = repeatCount(pattern, i);
        int value = 0;
        switch (c) {
            case 'y': {
                if (!readDigits(text, at, run, run <= 2 ? 2 : run, value)) return false;
                if (run <= 2) value += value <= 29 ? 2000 : 1900;  // two-digit years run to 2029
                if (!setField(f.year, value)) return false;
                i += static_cast<std::size_t>(run);
                break;
            }
            case 'M':
                if (run <= 2) {
                    if (!readDigits(text, at, run, 2, value)) return false;
                } else {
                    const int index =
                        matchName(text, at, run == 3 ? culture.abbreviatedMonthNames : culture.monthNames);
                    if (index < 0) return false;
                    value = index + 1;
                }
                if (!setField(f.month, value)) return false;
                i += static_cast<std::size_t>(run);
                break;
            case 'd':
                if (run <= 2) {
                    if (!readDigits(text, at, run, 2, value)) return false;
                    if (!setField(f.day, value)) return false;
                } else {
                    const int index =
                        matchName(text, at, run == 3 ? culture.abbreviatedDayNames : culture.dayNames);
                    if (index < 0 || !setField(f.dayOfWeek, index)) return false;
                }
                i += static_cast<std::size_t>(run);
                break;
            case 'H':
            case 'h':
                if (!readDigits(text, at, run < 2 ? 1 : 2, 2, value)) return false;
                if (!setField(f.hour, value)) return false;
                i += static_cast<std::size_t>(run);
                break;
            case 'm':
                if (!readDigits(text, at, run < 2 ? 1 : 2, 2, value)) return false;
                if (!setField(f.minute, value)) return false;
                i += static_cast<std::size_t>(run);
                break;
            case 's':
                if (!readDigits(text, at, run < 2 ? 1 : 2, 2, value)) return false;
                if (!setField(f.second, value)) return false;
                i += static_cast<std::size_t>(run);
                break;
            case 'f':
            case 'F': {
                if (run > 7) return false;
                const std::size_t start = at;
                if (!readDigits(text, at, c == 'f' ? run : 0, run, value)) return false;
                int digits = static_cast<int>(at - start);
                std::int64_t ticks = value;
                for (; digits < 7; ++digits) ticks *= 10;
                f.fractionTicks = ticks;
                i += static_cast<std::size_t>(run);
                break;
            }
            case 't': {
                int mark = -1;
                if (run == 1) {
                    if (!culture.amDesignator.empty() &&
                        startsWithIgnoreCase(text, at, culture.amDesignator.substr(0, 1))) {
                        mark = 0;
                    } else if (!culture.pmDesignator.empty() &&
                               startsWithIgnoreCase(text, at, culture.pmDesignator.substr(0, 1))) {
                        mark = 1;
                    }
                    if (mark >= 0) ++at;
                } else {
                    if (startsWithIgnoreCase(text, at, culture.amDesignator)) {
                        mark = 0;
                        at += culture.amDesignator.size();
                    } else if (startsWithIgnoreCase(text, at, culture.pmDesignator)) {
                        mark = 1;
                        at += culture.pmDesignator.size();
                    }
                }
                if (mark < 0 || !setField(f.meridiem, mark)) return false;
                i += static_cast<std::size_t>(run);
                break;
            }
            case ':':
                if (!matchLiteral(text, at, culture.timeSeparator)) return false;
                ++i;
                break;
            case '/':
                if (!matchLiteral(text, at, culture.dateSeparator)) return false;
                ++i;
                break;
            case '\'':
            case '"': {
                std::string literal;
                if (!readQuoted(pattern, i, literal)) return false;
                if (!matchLiteral(text, at, literal)) return false;
                break;
            }
            case '%':
                if (i + 1 >= pattern.size() || pattern[i + 1] == '%') return false;
                ++i;  // the next letter is read on its own as a custom field
                if (repeatCount(pattern, i) != 1) return false;
                break;
            case '\\':
                if (i + 1 >= pattern.size()) return false;
                if (at >= text.size() || text[at] != pattern[i + 1]) return false;
                ++at;
                i += 2;
                break;
            case 'z':
            case 'K':
            case 'g':
                return false;  // zones and eras are not read
            default:
                if (at >= text.size() || text[at] != c) return false;
                ++at;
                ++i;
                break;
        }
    }
    return at == text.size();
}

}  // namespace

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
    if (__builtin_add_overflow(ticks_, other.ticks_, &result)) return other.ticks_ > 0 ? max() : min();
    return TimeSpan(result);
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    std::int64_t result = 0;
    if (__builtin_sub_overflow(ticks_, other.ticks_, &result)) return other.ticks_ < 0 ? max() : min();
    return TimeSpan(result);
}

std::string TimeSpan::toString() const {
    std::string out;
    // Work on the magnitude as unsigned so the most negative span prints too.
    const bool negative = ticks_ < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(ticks_ + 1)) + 1 : static_cast<std::uint64_t>(ticks_);
    if (negative) out += '-';
    const std::uint64_t days = magnitude / kTicksPerDay;
    const std::uint64_t rest = magnitude % kTicksPerDay;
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
        appendPadded(out, static_cast<std::int64_t>(fraction), 7);
    }
    return out;
}

// ---- DateTime ----

bool DateTime::isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::daysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    const auto& before = isLeapYear(year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
    return before[static_cast<std::size_t>(month)] - before[static_cast<std::size_t>(month - 1)];
}

std::optional<DateTime> DateTime::fromTicks(std::int64_t ticks, DateTimeKind kind) {
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::make(int year, int month, int day, int hour, int minute, int second,
                                       int millisecond, DateTimeKind kind) {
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
    return civilFromTicks(ticks_).dayOfYear + 1;
}

DateTime DateTime::toLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(clampTicks(ticks_ + localOffsetAtUtc(ticks_)), DateTimeKind::Local);
}

DateTime DateTime::toUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(clampTicks(ticks_ - localOffsetAtLocal(ticks_)), DateTimeKind::Utc);
}

std::optional<DateTime> DateTime::add(TimeSpan span) const {
    std::int64_t result = 0;
    if (__builtin_add_overflow(ticks_, span.ticks(), &result)) return std::nullopt;
    return fromTicks(result, kind_);
}

DateTime DateTime::operator+(TimeSpan span) const {
    if (auto result = add(span)) return *result;
    Log::warning("DateTime: result beyond the calendar range, clamped");
    return DateTime(span.ticks() > 0 ? kMaxTicks : 0, kind_);
}

DateTime DateTime::operator-(TimeSpan span) const {
    return *this + (-span);
}

std::string DateTime::toString(std::string_view format, const Culture& culture) const {
    std::string pattern(format.empty() ? std::string_view("G") : format);
    const Culture* texts = &culture;
    DateTime value = *this;
    if (pattern.size() == 1) {
        bool invariantTexts = false;
        bool toUtc = false;
        std::string expanded = standardPattern(pattern[0], culture, invariantTexts, toUtc);
        if (expanded.empty()) {
            Log::warning("DateTime: unknown standard format \"" + pattern + "\"");
            expanded = standardPattern('G', culture, invariantTexts, toUtc);
        }
        if (invariantTexts) texts = &Culture::invariant();
        if (toUtc) value = toUniversalTime();
        pattern = std::move(expanded);
    }
    std::string out;
    if (!formatCustom(value, pattern, *texts, out)) {
        Log::warning("DateTime: malformed format \"" + std::string(format) + "\"");
        out.clear();
        bool invariantTexts = false;
        bool toUtc = false;
        formatCustom(*this, standardPattern('G', culture, invariantTexts, toUtc), culture, out);
    }
    return out;
}

std::optional<DateTime> DateTime::parseExact(std::string_view text, std::string_view pattern,
                                             const Culture& culture) {
    if (pattern.empty()) return std::nullopt;
    ParsedFields f;
    if (!parseWithPattern(text, pattern, culture, f)) return std::nullopt;

    if (f.year == -1 && f.month == -1 && f.day == -1) {
        const DateTime today = now();
        f.year = today.year();
        f.month = today.month();
        f.day = today.day();
    }
    if (f.year == -1) f.year = now().year();
    if (f.month == -1) f.month = 1;
    if (f.day == -1) f.day = 1;
    if (f.hour == -1) f.hour = 0;
    if (f.minute == -1) f.minute = 0;
    if (f.second == -1) f.second = 0;
    if (f.meridiem == 0) {
        if (f.hour > 12) return std::nullopt;
        if (f.hour == 12) f.hour = 0;
    } else if (f.meridiem == 1) {
        if (f.hour > 23) return std::nullopt;
        if (f.hour < 12) f.hour += 12;
    }
    auto result = make(f.year, f.month, f.day, f.hour, f.minute, f.second);
    if (!result) return std::nullopt;
    if (f.dayOfWeek != -1 && result->dayOfWeek() != f.dayOfWeek) return std::nullopt;
    return DateTime(result->ticks_ + f.fractionTicks, DateTimeKind::Unspecified);
}

}  // namespace engine
