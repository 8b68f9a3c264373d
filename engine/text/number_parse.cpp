/*
 * Turns text into numbers in two steps. readNumber scans the text under the given styles and
 * culture into a sign, a string of significant digits and a power of ten, before any target type
 * matters. The integer parsers pass that to magnitudeOf for an exact 64-bit magnitude and check it
 * against their own range, while parseDouble writes the digits out again for std::from_chars and
 * parseFloat narrows its result. Text that does not fit comes back as an empty optional, and no
 * state is kept between calls.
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

// ---- reading numbers ----

bool isWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// An empty `word` must not match: readNumber would then take an empty group separator again and
// again without moving on. `at` may equal the text's length, which gives no match, but a larger
// value makes substr throw.
bool matchesAt(std::string_view text, std::size_t at, std::string_view word) {
    return !word.empty() && text.substr(at, word.size()) == word;
}

// "12.50" becomes digits "1250" with scale 2, and "0.05" becomes digits "5" with scale -1. Zero
// has empty digits.
struct ParsedNumber {
    bool negative = false;
    std::string digits;  // no leading zeros
    int scale = 0;       // value = 0.digits x 10^scale
};

// Expects a fresh `p`, since digits are appended to it; after a false return its content may be
// partial.
bool readNumber(std::string_view text, NumberStyles styles, const Culture& c, ParsedNumber& p) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (hasStyle(styles, NumberStyles::AllowLeadingWhite)) {
        while (i < n && isWhite(text[i])) ++i;
    }
    if (hasStyle(styles, NumberStyles::AllowLeadingSign)) {
        if (matchesAt(text, i, c.negativeSign)) {
            p.negative = true;
            i += c.negativeSign.size();
        } else if (matchesAt(text, i, c.positiveSign)) {
            i += c.positiveSign.size();
        }
    }
    bool anyDigit = false;
    bool afterPoint = false;
    long long scale = 0;
    while (i < n) {
        const char ch = text[i];
        if (isDigit(ch)) {
            anyDigit = true;
            // Leading zeros are dropped, and each kept digit before the point raises the scale by
            // one. Digits after the point only lengthen `digits`.
            if (ch != '0' || !p.digits.empty()) {
                p.digits += ch;
                if (!afterPoint) ++scale;
            } else if (afterPoint) {
                --scale;  // a zero between the point and the first significant digit
            }
            ++i;
        } else if (hasStyle(styles, NumberStyles::AllowDecimalPoint) && !afterPoint &&
                   matchesAt(text, i, c.decimalSeparator)) {
            afterPoint = true;
            i += c.decimalSeparator.size();
        } else if (hasStyle(styles, NumberStyles::AllowThousands) && anyDigit && !afterPoint &&
                   matchesAt(text, i, c.groupSeparator)) {
            // Group sizes are not checked: with ',' as separator, "1,2,3" reads as 123.
            i += c.groupSeparator.size();
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    if (hasStyle(styles, NumberStyles::AllowExponent) && i < n && (text[i] == 'e' || text[i] == 'E')) {
        // A separate index looks ahead, so an 'e' without digits after it leaves `i` on the 'e'
        // and the text is refused by the end check.
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (matchesAt(text, j, c.positiveSign)) {
            j += c.positiveSign.size();
        } else if (matchesAt(text, j, c.negativeSign)) {
            j += c.negativeSign.size();
            negativeExponent = true;
        }
        if (j < n && isDigit(text[j])) {
            long long exponent = 0;
            while (j < n && isDigit(text[j])) {
                // Stops growing at six significant digits, so a long exponent cannot overflow; its
                // remaining digits are still consumed.
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            scale += negativeExponent ? -exponent : exponent;
            i = j;
        }
    }
    if (hasStyle(styles, NumberStyles::AllowTrailingWhite)) {
        while (i < n && isWhite(text[i])) ++i;
    }
    if (i != n) return false;
    if (p.digits.empty()) scale = 0;
    constexpr long long kLimit = 1'000'000;
    // The clamp makes the narrowing to int fit. A million is far beyond the range of a double, so
    // clamped values still end as too large or too small.
    p.scale = static_cast<int>(std::clamp(scale, -kLimit, kLimit));
    return true;
}

std::string_view trimWhite(std::string_view text) {
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Whole-number magnitude; false when there are non-zero decimals or it exceeds 64 bits.
bool magnitudeOf(const ParsedNumber& p, std::uint64_t& magnitude) {
    magnitude = 0;
    if (p.digits.empty()) return true;
    // With no leading zeros, a scale of 0 or less means a value below 1, and a scale above 20
    // means at least 10^20, past the 64-bit limit of about 1.8 x 10^19.
    if (p.scale <= 0 || p.scale > 20) return false;
    const int count = static_cast<int>(p.digits.size());
    for (int k = p.scale; k < count; ++k) {
        if (p.digits[static_cast<std::size_t>(k)] != '0') return false;
    }
    // Missing digits count as zeros: "1e3" has digits "1" and scale 4, giving 1000.
    for (int k = 0; k < p.scale; ++k) {
        const std::uint64_t digit =
            k < count ? static_cast<std::uint64_t>(p.digits[static_cast<std::size_t>(k)] - '0') : 0;
        if (magnitude > (UINT64_MAX - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}

template <class T>
std::optional<T> parseSigned(std::string_view text, NumberStyles styles, const Culture& c) {
    ParsedNumber p;
    std::uint64_t magnitude = 0;
    if (!readNumber(text, styles, c, p) || !magnitudeOf(p, magnitude)) return std::nullopt;
    const auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (p.negative) {
        // The negative range reaches one further. For int32, 2147483648 is turned into -2147483647
        // - 1, so the positive value that does not fit is never formed.
        if (magnitude > maxPositive + 1) return std::nullopt;
        // Zero must leave here, because magnitude - 1 would wrap.
        if (magnitude == 0) return T{0};
        return static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
    }
    if (magnitude > maxPositive) return std::nullopt;
    return static_cast<T>(magnitude);
}

}  // namespace

std::optional<double> parseDouble(std::string_view text, const Culture& culture) {
    return parseDouble(text, NumberStyles::FloatAndThousands, culture);
}

std::optional<double> parseDouble(std::string_view text, NumberStyles styles, const Culture& culture) {
    ParsedNumber p;
    if (!readNumber(text, styles, culture, p)) {
        const std::string_view trimmed = trimWhite(text);
        if (trimmed == culture.positiveInfinitySymbol) return std::numeric_limits<double>::infinity();
        if (trimmed == culture.negativeInfinitySymbol) return -std::numeric_limits<double>::infinity();
        if (trimmed == culture.nanSymbol) return std::numeric_limits<double>::quiet_NaN();
        return std::nullopt;
    }
    if (p.digits.empty()) return 0.0;
    // digits x 10^(scale - count)
    std::string number = p.digits;
    number += 'e';
    // "12.50" is written as "1250e-2", free of any culture's separators.
    number += std::to_string(static_cast<long long>(p.scale) - static_cast<long long>(p.digits.size()));
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // std::from_chars uses this code for overflow and underflow alike. A positive scale means a
    // value of at least 1, so that case must be overflow.
    if (result.ec == std::errc::result_out_of_range) {
        if (p.scale > 0) return std::nullopt;  // too large
        return 0.0;                            // too small: zero
    }
    if (result.ec != std::errc()) return std::nullopt;
    if (value == 0) return 0.0;
    return p.negative ? -value : value;
}

std::optional<float> parseFloat(std::string_view text, const Culture& culture) {
    return parseFloat(text, NumberStyles::FloatAndThousands, culture);
}

std::optional<float> parseFloat(std::string_view text, NumberStyles styles, const Culture& culture) {
    const std::optional<double> value = parseDouble(text, styles, culture);
    if (!value) return std::nullopt;
    if (std::isnan(*value)) return std::numeric_limits<float>::quiet_NaN();
    // Infinity read from its symbol passes through here; a finite text too big for float, such as
    // "3.5e38", fails at the check below.
    if (std::isinf(*value))
        return *value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    // Halfway between the largest float and 2^128 already rounds to infinity.
    const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::fabs(*value) >= overflow) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<std::int32_t> parseInt32(std::string_view text, const Culture& culture) {
    return parseSigned<std::int32_t>(text, NumberStyles::Integer, culture);
}
std::optional<std::int32_t> parseInt32(std::string_view text, NumberStyles styles, const Culture& culture) {
    return parseSigned<std::int32_t>(text, styles, culture);
}
std::optional<std::int64_t> parseInt64(std::string_view text, const Culture& culture) {
    return parseSigned<std::int64_t>(text, NumberStyles::Integer, culture);
}
std::optional<std::int64_t> parseInt64(std::string_view text, NumberStyles styles, const Culture& culture) {
    return parseSigned<std::int64_t>(text, styles, culture);
}
std::optional<std::uint64_t> parseUInt64(std::string_view text, const Culture& culture) {
    return parseUInt64(text, NumberStyles::Integer, culture);
}
std::optional<std::uint64_t> parseUInt64(std::string_view text, NumberStyles styles, const Culture& culture) {
    ParsedNumber p;
    std::uint64_t magnitude = 0;
    if (!readNumber(text, styles, culture, p) || !magnitudeOf(p, magnitude)) return std::nullopt;
    // "-0" is accepted as 0; any other negative number fails.
    if (p.negative && magnitude != 0) return std::nullopt;
    return magnitude;
}

}  // namespace engine
