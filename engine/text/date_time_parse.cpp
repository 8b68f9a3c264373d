/*
 * Reads a date text against a custom pattern. parseWithPattern walks pattern and text side by
 * side, with one index into each, and stores what it reads in ParsedFields without checking
 * calendar ranges. DateTime::parseExact then fills in the fields that were not given, applies AM
 * or PM and leaves the calendar check to make. A mismatch ends the whole parse with nothing, so
 * helpers need not restore the text position when they fail.
 */
#include "engine/text/date_time.h"

#include <array>
#include <string>

#include "engine/text/detail/date_time_text.h"

namespace engine {
namespace {

using detail::readQuoted;
using detail::repeatCount;

// ---- exact parsing ----

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `at` must not be past the end of text, or the unsigned subtraction would wrap to a huge length.
// An empty word never matches, so an empty name or designator cannot succeed. Only ASCII letters
// are folded; other bytes must be equal.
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
        // A name that is the start of a longer one must not win, or the rest of the longer name
        // would be left over for the next pattern item.
        if (names[k].size() > bestLength && startsWithIgnoreCase(text, at, names[k])) {
            best = static_cast<int>(k);
            bestLength = names[k].size();
        }
    }
    if (best >= 0) at += bestLength;
    return best;
}

// A field may occur twice in a pattern if both readings agree: day 5 and 5 pass, 5 and 6 fail.
// Digits and name indexes never give -1, so it can mean unset.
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

// -1 marks a field the pattern did not supply, which parseExact must tell apart from a real 0. A
// missing fraction equals zero, so fractionTicks starts at 0.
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
                // 'H' and 'h' fill the same field, and its size is not checked here: parseExact
                // applies the meridiem and make refuses an hour such as 24.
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
                // 'F' accepts no digits at all, but a point before it is a literal and must still
                // be in the text.
                if (!readDigits(text, at, c == 'f' ? run : 0, run, value)) return false;
                int digits = static_cast<int>(at - start);
                std::int64_t ticks = value;
                // Scales by decimal place: "5" is multiplied by 10 six times to 5,000,000 ticks,
                // half a second, while "005" counts three digits and gives 50,000.
                for (; digits < 7; ++digits) ticks *= 10;
                f.fractionTicks = ticks;
                i += static_cast<std::size_t>(run);
                break;
            }
            case 't': {
                int mark = -1;
                if (run == 1) {
                    // Only first letters are compared, so if both designators begin alike, AM is
                    // taken.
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
                // The letter after '%' must stand alone: "%d" reads a day and "%dd" is refused.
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

std::optional<DateTime> DateTime::parseExact(std::string_view text, std::string_view pattern,
                                             const Culture& culture) {
    // Without this check an empty pattern would match an empty text and yield today's date. A
    // one-letter pattern is not expanded as in toString: "d" reads just a day number.
    if (pattern.empty()) return std::nullopt;
    ParsedFields f;
    if (!parseWithPattern(text, pattern, culture, f)) return std::nullopt;

    if (f.year == -1 && f.month == -1 && f.day == -1) {
        // A text with only a time gets today's date. The clock is read once, so the three fields
        // cannot come from both sides of midnight.
        const DateTime today = now();
        f.year = today.year();
        f.month = today.month();
        f.day = today.day();
    }
    // Here a month or day was given without a year, so "02-29" gives a date only when the current
    // year is a leap year.
    if (f.year == -1) f.year = now().year();
    if (f.month == -1) f.month = 1;
    if (f.day == -1) f.day = 1;
    if (f.hour == -1) f.hour = 0;
    if (f.minute == -1) f.minute = 0;
    if (f.second == -1) f.second = 0;
    // The hour default must already be in place, as -1 plus 12 would give 11. 12 AM becomes 0, 12
    // PM stays 12 and 3 PM becomes 15. Hours 13 to 23 are refused with AM but kept with PM.
    if (f.meridiem == 0) {
        if (f.hour > 12) return std::nullopt;
        if (f.hour == 12) f.hour = 0;
    } else if (f.meridiem == 1) {
        if (f.hour > 23) return std::nullopt;
        if (f.hour < 12) f.hour += 12;
    }
    auto result = make(f.year, f.month, f.day, f.hour, f.minute, f.second);
    if (!result) return std::nullopt;
    // The weekday never sets the date, it must only agree with it: 2024-02-29 passes with Thursday
    // alone.
    if (f.dayOfWeek != -1 && result->dayOfWeek() != f.dayOfWeek) return std::nullopt;
    // make takes nothing finer than milliseconds, so the fraction is added afterwards. It is at
    // most 9,999,999 ticks and stays within the second, so even 9999-12-31 23:59:59 ends no later
    // than kMaxTicks. That matters because this constructor checks no range.
    return DateTime(result->ticks_ + f.fractionTicks, DateTimeKind::Unspecified);
}

}  // namespace engine
