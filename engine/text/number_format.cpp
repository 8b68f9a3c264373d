/*
 * Writes numbers as text by first turning them into a short string of decimal digits with a scale,
 * so that rounding and layout work on decimal digits and not on the binary value. appendValue
 * picks the path by the argument's type; the number paths then ask parseStandard whether the
 * format is a letter with a precision or a custom pattern. Standard letters go through
 * appendStandard to one writer per style, patterns through appendCustom. In both, rounding comes
 * before the sign is written, because a value that rounds to zero loses its sign.
 */
#include "engine/text/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/detail/number_text.h"

namespace engine {
namespace {

using detail::appendValue;
using detail::isDigit;
using detail::shown;

// ---- decimal digits of a value ----

// value = 0.d1d2d3... x 10^scale; digits carry no trailing zeros; no digits means zero.
struct Digits {
    // Room for the longest digit string stored here: 20 digits of a 64-bit unsigned integer,
    // against at most 17 for a double.
    static constexpr int kCapacity = 24;
    bool negative = false;
    int scale = 0;
    int count = 0;
    int precision = 0;  // significant digits of the general format without a precision
    std::array<char, kCapacity> buf{};
};

// Dropping zeros at the end leaves the scale alone, so 1500 becomes "15" with scale 4 and keeps
// its value. When no digit is left, scale and sign are reset so that zero has a single form.
void trimTrailingZeros(Digits& d) {
    while (d.count > 0 && d.buf[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
    if (d.count == 0) {
        d.scale = 0;
        d.negative = false;
    }
}

// Keeps `pos` digits from the decimal point's left end of the digit string, rounding the rest
// away half up; a number that becomes zero loses its sign.
void roundDigits(Digits& d, int pos) {
    // A negative pos keeps nothing and gives zero, as for 0.05 with no decimals (scale -1). With
    // pos 0 the first digit still decides: 0.6 becomes 1.
    int i = 0;
    while (i < pos && i < d.count) ++i;
    // Rounding up drops the nines at the end and raises the digit before them. For 9.96 at one
    // decimal the digits are 996 with scale 1 and pos is 2: the 6 rounds up, both nines fall away,
    // and the result is "1" with scale 2, which is 10.
    if (i == pos && i < d.count && d.buf[static_cast<std::size_t>(i)] >= '5') {
        while (i > 0 && d.buf[static_cast<std::size_t>(i - 1)] == '9') --i;
        if (i > 0) {
            ++d.buf[static_cast<std::size_t>(i - 1)];
        } else {
            ++d.scale;
            d.buf[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && d.buf[static_cast<std::size_t>(i - 1)] == '0') --i;
    }
    if (i == 0) {
        d.scale = 0;
        d.negative = false;
    }
    d.count = i;
}

// The value's exact decimal expansion rounded to `significant` digits, halves away from zero.
Digits digitsOfDouble(double value, int significant) {
    // The value must be finite, since the exponent is searched for in the text that to_chars
    // writes. Both zeros return before the sign is read, so negative zero comes out as plain zero.
    Digits d;
    d.precision = significant;
    if (value == 0) return d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(value);

    // Nine guard digits decide the rounding unless they read exactly 5000000000 after rounding
    // themselves; then only the exact expansion (at most 767 significant digits) can tell.
    constexpr int kGuard = 9;
    std::array<char, 64> quick{};
    auto quickEnd = std::to_chars(quick.data(), quick.data() + quick.size(), magnitude,
                                  std::chars_format::scientific, significant + kGuard)
                        .ptr;
    std::vector<char> exact;
    const char* text = quick.data();
    const char* textEnd = quickEnd;

    auto mantissaDigit = [&](const char* begin, int index) {
        // "d.ddddde+xx": index 0 is before the point
        return index == 0 ? begin[0] : begin[index + 1];
    };
    // The short text is itself rounded, so a 5 followed by nine zeros may be a true half or a
    // value just below it that was carried up. With a nonzero guard digit the 5 is genuine, and
    // any other first dropped digit already settles the direction.
    bool ambiguous = mantissaDigit(text, significant) == '5';
    for (int k = significant + 1; ambiguous && k <= significant + kGuard; ++k) {
        if (mantissaDigit(text, k) != '0') ambiguous = false;
    }
    if (ambiguous) {
        // 770 decimals plus the leading digit, the point and an exponent such as "e-324" come to
        // 777 characters, so 800 is enough.
        exact.resize(800);
        textEnd = std::to_chars(exact.data(), exact.data() + exact.size(), magnitude,
                                std::chars_format::scientific, 770)
                      .ptr;
        text = exact.data();
    }
    const char* e = std::find(text, textEnd, 'e');
    int exponent = 0;
    // from_chars does not accept a leading plus, so it is stepped over; a minus is left for it to
    // read.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), textEnd, exponent);
    // The text has one digit before the point while Digits has none, hence the extra one: 1234.5
    // is 1.2345e+03 and gets scale 4.
    d.scale = exponent + 1;

    for (int k = 0; k < significant; ++k) d.buf[static_cast<std::size_t>(k)] = mantissaDigit(text, k);
    d.count = significant;
    if (mantissaDigit(text, significant) >= '5') {
        int i = significant;
        while (i > 0 && d.buf[static_cast<std::size_t>(i - 1)] == '9') --i;
        if (i > 0) {
            ++d.buf[static_cast<std::size_t>(i - 1)];
            d.count = i;
        } else {
            // Every kept digit was a 9, so the value grows to the next power of ten: 9.99 at two
            // digits becomes "1" with scale 2.
            ++d.scale;
            d.buf[0] = '1';
            d.count = 1;
        }
    }
    trimTrailingZeros(d);
    return d;
}

Digits digitsOfInteger(std::uint64_t magnitude, bool negative) {
    Digits d;
    d.precision = 20;
    if (magnitude == 0) return d;
    d.negative = negative;
    auto end = std::to_chars(d.buf.data(), d.buf.data() + d.buf.size(), magnitude).ptr;
    d.count = static_cast<int>(end - d.buf.data());
    // An integer's point stands after its last digit, so the scale is the digit count. It has to
    // be taken before the zeros at the end are trimmed.
    d.scale = d.count;
    trimTrailingZeros(d);
    return d;
}

// Whether the digits read back as the same value (a float compares after rounding to float).
bool readsBackAs(const Digits& d, double value, bool single) {
    std::string number(d.buf.data(), static_cast<std::size_t>(d.count));
    if (number.empty()) return value == 0;
    number += 'e';
    // The digits are written as a whole number, so the exponent must make up for their count: "15"
    // with scale 4 becomes "15e2".
    number += std::to_string(d.scale - d.count);
    double back = 0;
    // Shortening can push a value past the range: the largest double at 15 digits reads
    // 1.79769313486232e308, which overflows. That counts as not reading back, so the caller takes
    // more digits.
    if (std::from_chars(number.data(), number.data() + number.size(), back).ec != std::errc()) return false;
    if (d.negative) back = -back;
    // A float has to be compared as a float, because 0.1 read as a double differs from the float
    // 0.1 widened to a double.
    return single ? static_cast<float>(back) == static_cast<float>(value) : back == value;
}

// Past the last digit this yields zeros and leaves index at count, so callers can ask for as many
// places as they like and still test index against count for remaining digits.
char digitAt(const Digits& d, int& index) {
    return index < d.count ? d.buf[static_cast<std::size_t>(index++)] : '0';
}

// ---- standard formats ----

// "F2" -> 'F', 2; "G" -> 'G', -1. False for a custom pattern.
bool parseStandard(std::string_view format, char& letter, int& precision) {
    if (format.empty()) {
        letter = 'G';
        precision = -1;
        return true;
    }
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    // One letter and at most two digits make a standard format, so the precision ends at 99 and
    // "F100" is treated as a custom pattern. A letter with no known meaning still returns true;
    // the callers then log it and use G.
    if (format.size() > 3) return false;
    int value = -1;
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') return false;
        // -1 stands for no digits given, which keeps "F" (default decimals) apart from "F0"
        // (none).
        value = (value < 0 ? 0 : value * 10) + (format[i] - '0');
    }
    letter = c;
    precision = value;
    return true;
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Cumulative digit counts, from the decimal point leftwards, after which a separator goes.
std::vector<int> groupCuts(int numDigits, const std::vector<int>& sizes) {
    std::vector<int> cuts;
    if (sizes.empty() || sizes[0] <= 0) return cuts;
    std::size_t index = 0;
    int size = sizes[0];
    int total = size;
    // The last size repeats, so seven digits with sizes {3} give cuts 3 and 6 (1,234,567), and
    // with {3, 2} cuts 3 and 5 (12,34,567). The strict comparison avoids a separator in front of
    // the first digit. A size of 0 ends the grouping and leaves the remaining digits together.
    while (numDigits > total) {
        if (size <= 0) break;
        cuts.push_back(total);
        if (index + 1 < sizes.size()) {
            ++index;
            size = sizes[index];
        }
        total += size;
    }
    return cuts;
}

void appendExponent(std::string& out, int value, char letter, int minDigits, bool positiveSign,
                    const Culture& c) {
    out += letter;
    if (value < 0) {
        out += c.negativeSign;
        value = -value;
    } else if (positiveSign) {
        out += c.positiveSign;
    }
    const std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) out += '0';
    out += digits;
}

// Expects digits already rounded to the wanted decimals, as it cuts without rounding. The caller
// writes the sign.
void appendFixed(std::string& out, const Digits& d, int decimals, bool grouped, const Culture& c) {
    int index = 0;
    int digPos = d.scale;
    if (digPos > 0) {
        if (grouped) {
            const std::vector<int> cuts = groupCuts(digPos, c.groupSizes);
            for (int written = 0; written < digPos; ++written) {
                out += digitAt(d, index);
                // Cuts are counted from the decimal point, so the digits still to come are
                // compared with them, not the digits written.
                const int left = digPos - written - 1;
                if (left > 0 && std::find(cuts.begin(), cuts.end(), left) != cuts.end())
                    out += c.groupSeparator;
            }
        } else {
            for (int written = 0; written < digPos; ++written) out += digitAt(d, index);
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += c.decimalSeparator;
        // A negative scale means zeros between the point and the first digit. 0.001234 has scale
        // -2, so with four decimals two zeros come first and then "12", giving 0.0012.
        if (digPos < 0) {
            const int zeros = std::min(-digPos, decimals);
            out.append(static_cast<std::size_t>(zeros), '0');
            decimals -= zeros;
        }
        while (decimals-- > 0) out += digitAt(d, index);
    }
}

// digits counts the one before the point as well, so 1 means no decimals and no separator.
void appendScientific(std::string& out, const Digits& d, int digits, char letter, const Culture& c) {
    int index = 0;
    out += digitAt(d, index);
    if (digits != 1) {
        out += c.decimalSeparator;
        while (--digits > 0) out += digitAt(d, index);
    }
    // Zero has scale 0, which would give exponent -1, so it is handled apart.
    appendExponent(out, d.count == 0 ? 0 : d.scale - 1, letter, 3, true, c);
}

void appendGeneral(std::string& out, const Digits& d, int maxDigits, char letter, const Culture& c) {
    int digPos = d.scale;
    bool scientific = false;
    // The scale is one more than the exponent, so these limits mean an exponent of at least
    // maxDigits or below -4. 0.0001 has scale -3 and stays plain, while 0.00001 has scale -4 and
    // becomes 1E-05.
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    int index = 0;
    if (digPos > 0) {
        do {
            out += digitAt(d, index);
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    // A separator is needed only when digits remain. A whole number such as 1500 was completed
    // with zeros by the loop above and ends without one.
    if (index < d.count || digPos < 0) {
        out += c.decimalSeparator;
        for (; digPos < 0; ++digPos) out += '0';
        while (index < d.count) out += d.buf[static_cast<std::size_t>(index++)];
    }
    if (scientific) appendExponent(out, d.scale - 1, letter, 2, true, c);
}

// F, N, E and G on prepared digits; false for a letter that is none of them.
bool appendStandard(std::string& out, Digits d, char letter, int precision, const Culture& c) {
    // The digits are taken by value because rounding changes them. Each case rounds first and then
    // looks at the sign, so -0.001 with F2 gives "0.00" without a minus.
    switch (upper(letter)) {
        case 'F':
        case 'N': {
            if (precision < 0) precision = c.numberDecimalDigits;
            // The scale is the number of digits before the point, so 12.345 with two decimals
            // keeps 2 + 2 digits.
            roundDigits(d, d.scale + precision);
            if (d.negative) out += c.negativeSign;
            appendFixed(out, d, precision, upper(letter) == 'N', c);
            return true;
        }
        case 'E': {
            if (precision < 0) precision = 6;
            // The precision of E counts decimals only; the digit before the point is added here.
            ++precision;
            roundDigits(d, precision);
            if (d.negative) out += c.negativeSign;
            appendScientific(out, d, precision, letter == 'e' ? 'e' : 'E', c);
            return true;
        }
        case 'G': {
            if (precision < 1) precision = d.precision;
            roundDigits(d, precision);
            if (d.negative) out += c.negativeSign;
            appendGeneral(out, d, precision, letter == 'g' ? 'e' : 'E', c);
            return true;
        }
        default:
            return false;
    }
}

// ---- custom patterns ----

bool isPerMille(std::string_view f, std::size_t i) {
    // U+2030 in UTF-8
    return i + 2 < f.size() && static_cast<unsigned char>(f[i]) == 0xE2 &&
           static_cast<unsigned char>(f[i + 1]) == 0x80 && static_cast<unsigned char>(f[i + 2]) == 0xB0;
}

// Start of section 0 (positive), 1 (negative) or 2 (zero); the first section when that one is
// missing or empty.
std::size_t findSection(std::string_view f, int section) {
    if (section == 0) return 0;
    std::size_t i = 0;
    while (i < f.size()) {
        const char ch = f[i++];
        switch (ch) {
            case '\'':
            case '"':
                while (i < f.size() && f[i++] != ch) {
                }
                break;
            case '\\':
                if (i < f.size()) ++i;
                break;
            case ';':
                // The result is an offset into the pattern, and 0 also stands for falling back to
                // the first section. appendCustom relies on that to decide whether it must write
                // the minus itself. A semicolon inside quotes or after a backslash does not count.
                if (--section != 0) break;
                if (i < f.size() && f[i] != ';') return i;
                return 0;
            default:
                break;
        }
    }
    return 0;
}

// Works in two passes over the chosen section. The first counts placeholders, scaling and
// separators, and rounds the digits to fit; the second copies the pattern and fills the digits in.
// Both passes must step over quotes, escapes and exponents alike, or the counts of the first would
// not match the placeholders met in the second.
void appendCustom(std::string& out, Digits d, std::string_view f, const Culture& c) {
    const std::size_t n = f.size();
    std::size_t section = findSection(f, d.count == 0 ? 2 : (d.negative ? 1 : 0));
    int digitCount = 0;
    int decimalPos = -1;
    int firstDigit = INT_MAX;
    int lastDigit = 0;
    bool scientific = false;
    int thousandPos = -1;
    int thousandCount = 0;
    bool thousandSeps = false;
    int scaleAdjust = 0;
    for (;;) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = INT_MAX;
        lastDigit = 0;
        scientific = false;
        thousandPos = -1;
        thousandCount = 0;
        thousandSeps = false;
        scaleAdjust = 0;
        std::size_t i = section;
        while (i < n && f[i] != ';') {
            const char ch = f[i++];
            switch (ch) {
                case '#':
                    ++digitCount;
                    break;
                case '0':
                    // firstDigit is the index of the first 0 placeholder and lastDigit the count
                    // up to and including the last one. Between them zeros are written even where
                    // the number has no digit.
                    if (firstDigit == INT_MAX) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    if (digitCount > 0 && decimalPos < 0) {
                        // Commas side by side are counted together, while a comma at a new
                        // position proves that the earlier one stood between digits and so asks
                        // for grouping. In "#,##0," the first groups and the last divides by 1000,
                        // so 1234567 becomes 1,235.
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%':
                    scaleAdjust += 2;
                    break;
                case '\'':
                case '"':
                    while (i < n && f[i++] != ch) {
                    }
                    break;
                case '\\':
                    if (i < n) ++i;
                    break;
                case 'E':
                case 'e':
                    // An E counts as an exponent only with a 0 after it or after its sign;
                    // otherwise it is ordinary text.
                    if (i < n &&
                        (f[i] == '0' || ((f[i] == '+' || f[i] == '-') && i + 1 < n && f[i + 1] == '0'))) {
                        ++i;
                        while (i < n && f[i] == '0') ++i;
                        scientific = true;
                    }
                    break;
                default:
                    if (isPerMille(f, i - 1)) {
                        scaleAdjust += 3;
                        i += 2;
                    }
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            if (thousandPos == decimalPos) {
                scaleAdjust -= thousandCount * 3;
            } else {
                thousandSeps = true;
            }
        }
        if (d.count != 0) {
            d.scale += scaleAdjust;
            // With an exponent the kept digits equal the placeholders. Without one they are the
            // digits before the point plus the decimal placeholders, so "0.00" keeps scale + 2.
            const int pos = scientific ? digitCount : d.scale + digitCount - decimalPos;
            roundDigits(d, pos);
            // A value that rounds to zero moves to the zero section if there is one: 0.01 with
            // "0.0;-0.0;none" gives "none". The new section has to be counted afresh, and since no
            // digits are left the second round always ends the loop.
            if (d.count == 0) {
                const std::size_t zero = findSection(f, 2);
                if (zero != section) {
                    section = zero;
                    continue;
                }
            }
        } else {
            d.negative = false;
            d.scale = 0;
        }
        break;
    }

    // Both limits now become positions relative to the point, where the last integer digit is 1
    // and the first decimal 0. For "#00.0#" they are 2 and -1, so zeros are forced at positions 2,
    // 1 and 0.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos = 0;
    int adjust = 0;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = std::max(d.scale, decimalPos);
        // A positive adjust is the number of digits with no placeholder of their own; a negative
        // one is the number of leading placeholders without a digit. 1234 in "0.0" gives 3, and 5
        // in "000" gives -2.
        adjust = d.scale - decimalPos;
    }
    std::vector<int> cuts;
    if (thousandSeps) {
        const int totalDigits = digPos + (adjust < 0 ? adjust : 0);
        // Forced zeros are grouped too, so the larger count is used: 5 in "0,000" has one digit
        // but needs the cut at 3 to give 0,005.
        cuts = groupCuts(std::max(firstDigit, totalDigits), c.groupSizes);
        if (cuts.empty()) thousandSeps = false;
    }
    int cut = static_cast<int>(cuts.size()) - 1;
    auto separatorAfter = [&](int position) {
        // A digit at position p has p - 1 integer digits after it, so the separator follows when p
        // is one past the cut. Cuts are used from the largest down, as digits are written from the
        // left.
        if (thousandSeps && position > 1 && cut >= 0 && position == cuts[static_cast<std::size_t>(cut)] + 1) {
            out += c.groupSeparator;
            --cut;
        }
    };

    // A negative section of its own shows the sign in its pattern, so "0;(0)" turns -5 into (5)
    // with no minus.
    if (d.negative && section == 0) out += c.negativeSign;
    int index = 0;
    bool decimalWritten = false;
    std::size_t i = section;
    while (i < n && f[i] != ';') {
        const char ch = f[i++];
        // Surplus digits go out just before the first placeholder or point, behind any literal
        // text in front of it. 1234 in "0.0" writes 123 here and leaves the 4 to the placeholder.
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            while (adjust > 0) {
                out += digitAt(d, index);
                separatorAfter(digPos);
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char digit = 0;
                // A digit of 0 (the character code) means nothing is written, but the position
                // still moves on so that the later limits stay aligned.
                if (adjust < 0) {
                    ++adjust;
                    digit = digPos <= firstDigit ? '0' : 0;
                } else if (index < d.count) {
                    digit = d.buf[static_cast<std::size_t>(index++)];
                } else {
                    digit = digPos > lastDigit ? '0' : 0;
                }
                if (digit != 0) {
                    out += digit;
                    separatorAfter(digPos);
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;  // repeated points are not echoed
                // The point is written only if a decimal will follow, either forced by a 0 or left
                // in the number, so 3 in "0.##" gives "3".
                if (lastDigit < 0 || (decimalPos < digitCount && index < d.count)) {
                    out += c.decimalSeparator;
                    decimalWritten = true;
                }
                break;
            case '%':
                out += c.percentSymbol;
                break;
            case ',':
                break;
            case '\'':
            case '"':
                while (i < n && f[i] != ch) out += f[i++];
                if (i < n) ++i;
                break;
            case '\\':
                if (i < n) out += f[i++];
                break;
            case 'E':
            case 'e': {
                if (!scientific) {
                    out += ch;
                    if (i < n && (f[i] == '+' || f[i] == '-')) out += f[i++];
                    while (i < n && f[i] == '0') out += f[i++];
                    break;
                }
                bool positiveSign = false;
                int zeros = 0;
                if (i < n && f[i] == '0') {
                    ++zeros;
                } else if (i + 1 < n && f[i] == '+' && f[i + 1] == '0') {
                    positiveSign = true;
                } else if (i + 1 < n && f[i] == '-' && f[i + 1] == '0') {
                    // the minus form: a sign only for negative exponents
                } else {
                    out += ch;
                    break;
                }
                while (++i < n && f[i] == '0') ++zeros;
                zeros = std::min(zeros, 10);
                // The digits before the point take up decimalPos powers of ten: 12345 in
                // "0.00E+00" has scale 5 and one integer placeholder, giving 1.23E+04. Clearing
                // the flag afterwards makes a later E plain text.
                appendExponent(out, d.count == 0 ? 0 : d.scale - decimalPos, ch, zeros, positiveSign, c);
                scientific = false;
                break;
            }
            default:
                if (isPerMille(f, i - 1)) {
                    out += c.perMilleSymbol;
                    i += 2;
                } else {
                    out += ch;
                }
                break;
        }
    }
}

// ---- per type ----

void formatFloating(std::string& out, double value, bool single, std::string_view format, const Culture& c) {
    if (std::isnan(value)) {
        out += c.nanSymbol;
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? c.positiveInfinitySymbol : c.negativeInfinitySymbol;
        return;
    }
    const int base = single ? 7 : 15;
    char letter = 'G';
    int precision = -1;
    if (!parseStandard(format, letter, precision)) {
        appendCustom(out, digitsOfDouble(value, base), format, c);
        return;
    }
    int significant = base;
    switch (upper(letter)) {
        case 'G':
            // Asking for more digits than the usual reduction keeps raises it to 9 or 17. E
            // switches one step earlier because it prints one digit more than its precision. F and
            // N stay at the base, so 1/3 with F20 shows fifteen threes and then zeros.
            if (precision > base) significant = single ? 9 : 17;
            break;
        case 'E':
            if (precision > base - 1) significant = single ? 9 : 17;
            break;
        case 'F':
        case 'N':
            break;
        case 'R': {
            // Round trip: the general text when it reads back as the same value, else more digits.
            int digits = base;
            Digits d = digitsOfDouble(value, digits);
            // 0.1 + 0.2 shortens to 0.3 at 15 digits, which reads back as another double, so 17
            // digits are taken and give 0.30000000000000004. The digit count is also passed as G's
            // precision, so that G does not round them again.
            if (!readsBackAs(d, value, single)) {
                digits = single ? 9 : 17;
                d = digitsOfDouble(value, digits);
            }
            appendStandard(out, d, 'G', digits, c);
            return;
        }
        default:
            Log::warning("format: \"" + shown(format) +
                         "\" does not apply to a floating-point number; written as G");
            letter = 'G';
            precision = -1;
            break;
    }
    Digits d = digitsOfDouble(value, significant);
    d.precision = base;
    appendStandard(out, d, letter, precision, c);
}

void formatInteger(std::string& out, std::uint64_t magnitude, bool negative, std::string_view format,
                   const Culture& c) {
    char letter = 'G';
    int precision = -1;
    if (!parseStandard(format, letter, precision)) {
        appendCustom(out, digitsOfInteger(magnitude, negative), format, c);
        return;
    }
    const char u = upper(letter);
    if (u != 'G' && u != 'D' && u != 'F' && u != 'N' && u != 'E') {
        Log::warning("format: \"" + shown(format) + "\" does not apply to an integer; written as G");
        letter = 'G';
        precision = -1;
    }
    // D and plain G write the magnitude directly, with all its digits and never an exponent. G
    // with a precision goes through the rounding path below, where 12345 with G3 becomes 1.23E+04.
    // Padding goes between sign and digits, so -5 with D3 is -005.
    if (upper(letter) == 'D' || (upper(letter) == 'G' && precision < 1)) {
        std::array<char, 24> text{};
        auto end = std::to_chars(text.data(), text.data() + text.size(), magnitude).ptr;
        const int length = static_cast<int>(end - text.data());
        if (negative && magnitude != 0) out += c.negativeSign;
        for (int i = length; i < precision; ++i) out += '0';
        out.append(text.data(), end);
        return;
    }
    appendStandard(out, digitsOfInteger(magnitude, negative), letter, precision, c);
}

}  // namespace

namespace detail {

std::string shown(std::string_view format) {
    constexpr std::size_t kMax = 80;
    return format.size() <= kMax ? std::string(format) : std::string(format.substr(0, kMax)) + "...";
}

void appendValue(std::string& out, const FormatArg& arg, std::string_view format, const Culture& c) {
    // Booleans, characters and texts ignore the format; a date passes it on to its own toString.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                out += v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, std::string_view>) {
                out += v;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // The smallest 64-bit integer has no positive counterpart, so negating it directly
                // would overflow. Adding 1 first keeps the negation in range, and the 1 is put
                // back in unsigned arithmetic, giving 9223372036854775808.
                const std::uint64_t magnitude =
                    v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
                formatInteger(out, magnitude, v < 0, format, c);
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                formatInteger(out, v, false, format, c);
            } else if constexpr (std::is_same_v<T, float>) {
                formatFloating(out, static_cast<double>(v), true, format, c);
            } else if constexpr (std::is_same_v<T, double>) {
                formatFloating(out, v, false, format, c);
            } else {
                out += v.toString(format, c);
            }
        },
        arg.value());
}

}  // namespace detail

std::string toString(const FormatArg& value, std::string_view format, const Culture& culture) {
    std::string out;
    detail::appendValue(out, value, format, culture);
    return out;
}

}  // namespace engine
