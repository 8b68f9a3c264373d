/*
 * Turns a DateTime into text. DateTime::toString expands a one-letter format through
 * standardPattern into a custom pattern, and formatCustom walks that pattern from left to right,
 * appending fields, names and literals to one output string. Two flags from standardPattern decide
 * whether invariant texts replace the culture's and whether the time is first converted to UTC. A
 * malformed pattern makes formatCustom return false, and toString then starts again with the "G"
 * pattern.
 */
#include "engine/text/date_time.h"

#include <string>

#include "engine/core/log.h"
#include "engine/text/detail/date_time_text.h"

namespace engine {

namespace detail {

// The width counts digits only, so the sign comes on top: -5 at width 2 gives "-05". A longer
// number is never cut: 2024 at width 3 stays "2024".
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
    // Only the same character that opened the literal closes it, so a double quote may stand
    // inside single quotes. On success i is already past the closing quote and callers must not
    // advance it again.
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

}  // namespace detail

namespace {

using detail::appendPadded;
using detail::localOffsetAtLocal;
using detail::readQuoted;
using detail::repeatCount;

// An offset of 5 h 30 min gives "+5" for one letter, "+05" for two and "+05:30" for three or more.
// The sign is split off first, since / and % on a negative count would put a minus on both parts:
// -210 minutes becomes '-', 3 and 30.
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

// An unspecified time counts as local here, so 'z' writes an offset for it while 'K' writes
// nothing.
std::int64_t offsetOf(const DateTime& value) {
    if (value.kind() == DateTimeKind::Utc) return 0;
    return localOffsetAtLocal(value.ticks());
}

// On false, out may already hold the fields before the bad spot, so the caller must discard it.
// Each branch has to move i forward or the loop would not end.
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
                // Hours 0 and 12 both show as 12, and 15 shows as 3.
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
                // Digits are cut, not rounded: 1,239,000 ticks with "fff" are divided by 10 four
                // times and give 123. Padding restores leading zeros, so 50,000 ticks give "005".
                for (int k = run; k < 7; ++k) fraction /= 10;
                std::string digits;
                appendPadded(digits, fraction, run);
                // 'F' drops trailing zeros, so "120" becomes "12". When nothing remains, a point
                // just written goes too, and "ss.FFF" on a whole second ends after the seconds.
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
                    // dayOfWeek() is 0 for Sunday, so both name lists must begin with Sunday.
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
                // One or two letters keep the last two digits: 2005 gives "5" or "05". Longer runs
                // write the whole year, so "yyyyy" gives "02005".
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
                // Only the one letter is passed on, so its run is 1 whatever follows. Sharing out
                // lets "%F" still drop a point written before it.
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

// An empty result tells toString to fall back to 'G'. Both flags are reset on entry, so a second
// call keeps nothing from the first. Only 'U' asks for conversion to UTC; the other letters use
// the fields as they stand.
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
            // The colons are quoted because a bare ':' is replaced by the culture's time
            // separator.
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

}  // namespace

std::string DateTime::toString(std::string_view format, const Culture& culture) const {
    std::string pattern(format.empty() ? std::string_view("G") : format);
    const Culture* texts = &culture;
    DateTime value = *this;
    // A pattern of length 1 is looked up as a standard format, so a single custom letter has to be
    // written as "%d".
    if (pattern.size() == 1) {
        bool invariantTexts = false;
        bool toUtc = false;
        std::string expanded = standardPattern(pattern[0], culture, invariantTexts, toUtc);
        if (expanded.empty()) {
            Log::warning("DateTime: unknown standard format \"" + pattern + "\"");
            expanded = standardPattern('G', culture, invariantTexts, toUtc);
        }
        // The flags are read only after the fallback above, because that call sets them again.
        if (invariantTexts) texts = &Culture::invariant();
        if (toUtc) value = toUniversalTime();
        pattern = std::move(expanded);
    }
    std::string out;
    if (!formatCustom(value, pattern, *texts, out)) {
        Log::warning("DateTime: malformed format \"" + std::string(format) + "\"");
        // Part of the text may already be in out. The retry uses *this and the caller's culture,
        // since 'G' sets neither flag and a UTC conversion made for the failed pattern must not
        // show.
        out.clear();
        bool invariantTexts = false;
        bool toUtc = false;
        formatCustom(*this, standardPattern('G', culture, invariantTexts, toUtc), culture, out);
    }
    return out;
}

}  // namespace engine
