#pragma once

// Numbers, booleans and dates as text, written and read the way this system always has:
// decimal digit rounding (never binary), halves away from zero, no negative zero, "True"/"False".
//
// Number formats (the letter may be lower case; lower case gives a lower-case exponent "e"):
//   ""/G, G<n>   general: up to 7 significant digits for a float, 15 for a double, every digit of
//                an integer; exponent form "1.234568E+07" when the exponent is below -4 or at least
//                the digit count; no trailing zeros
//   F<n>, N<n>   fixed n decimals (2 when n is left out); N adds "," group separators
//   E<n>         scientific, n decimals (6 when left out), exponent of at least three digits
//   D<n>         integers only: at least n digits, zero-padded
//   R            floats and doubles: the general text when it reads back as the same value,
//                else 9 (float) or 17 (double) significant digits
//   anything else is a custom pattern: 0 (digit or zero), # (digit if any), . (decimal point),
//   , (group separator between digits; at the end of the integer part, divides by 1000),
//   % (times 100), ‰ (times 1000), E0 / E+0 / E-0 (exponent), 'quoted' and "quoted" literals, \x (escaped x),
//   up to three ";" sections (positive;negative;zero). Other characters are copied.
// A float is first reduced to 7 significant decimal digits, a double to 15 (G16/G17 and E15+
// of a double use 17, G8+ and E7+ of a float use 9), and every format works on those digits.
// NaN and infinities give the culture's "NaN", "Infinity", "-Infinity" whatever the format.
//
// Nothing here throws. A malformed composite format, an argument index with no argument or a
// format letter that does not apply to the value writes one warning to the log; the faulty
// placeholder is copied as written (or the value is written with "G") and the rest is formatted.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/text/culture.h"
#include "engine/text/date_time.h"

namespace engine {

// One value of a composite format. Texts are held as views: an argument must outlive the call
// it is passed to (true for every temporary written in the call itself).
class FormatArg {
public:
    using Value =
        std::variant<bool, char, std::int64_t, std::uint64_t, float, double, std::string_view, DateTime>;

    FormatArg(bool value) : value_(value) {}
    FormatArg(float value) : value_(value) {}
    FormatArg(double value) : value_(value) {}
    FormatArg(char value) : value_(value) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
        FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            value_ = static_cast<std::int64_t>(value);
        } else {
            value_ = static_cast<std::uint64_t>(value);
        }
    }
    FormatArg(const char* text) : value_(std::string_view(text == nullptr ? "" : text)) {}
    FormatArg(std::string_view text) : value_(text) {}
    FormatArg(const std::string& text) : value_(std::string_view(text)) {}
    FormatArg(const DateTime& value) : value_(value) {}

    const Value& value() const { return value_; }

private:
    Value value_;
};

// One value as text with a format string ("" = general) in the culture (current by default).
std::string toString(const FormatArg& value, std::string_view format = {},
                     const Culture& culture = currentCulture());

// Composite format: literal text with "{index[,alignment][:format]}" items ("{{" and "}}" for
// braces). A positive alignment pads with blanks on the left to that many characters, a
// negative one on the right.
std::string formatArgs(const Culture& culture, std::string_view format, std::span<const FormatArg> args);

// engine::format("{0} of {1,8:F6}", a, b): the composite format in the current culture.
template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(false)};
    return formatArgs(currentCulture(), fmt, std::span<const FormatArg>(list, sizeof...(Args)));
}

// The composite format in the given culture.
template <class... Args>
std::string format(const Culture& culture, std::string_view fmt, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(false)};
    return formatArgs(culture, fmt, std::span<const FormatArg>(list, sizeof...(Args)));
}

// The composite format in the invariant culture (texts for the wire, the store and logs).
template <class... Args>
std::string formatInvariant(std::string_view fmt, const Args&... args) {
    return format(Culture::invariant(), fmt, args...);
}

// What a number text may hold besides digits when it is read.
enum class NumberStyles : unsigned {
    None = 0,
    AllowLeadingWhite = 1,   // blanks, tabs and line breaks before
    AllowTrailingWhite = 2,  // ... and after
    AllowLeadingSign = 4,    // the culture's "-" or "+" in front
    AllowDecimalPoint = 32,  // one decimal separator (an integer's decimals must all be 0)
    AllowThousands = 64,     // group separators after the first digit, before the decimal point
    AllowExponent = 128,     // e or E, optional sign, digits
    Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
    Float = Integer | AllowDecimalPoint | AllowExponent,
    FloatAndThousands = Float | AllowThousands,  // how floats and doubles are read by default
};
constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasStyle(NumberStyles styles, NumberStyles flag) {
    return (static_cast<unsigned>(styles) & static_cast<unsigned>(flag)) != 0;
}

// Reads a double: digits with the given styles (FloatAndThousands by default), or exactly the
// culture's NaN or infinity symbol between blanks (so the result may be NaN or infinite).
// Nothing for an empty text, stray characters or a value beyond the double range; a value too
// small for a double reads as 0. "-0" reads as 0.
std::optional<double> parseDouble(std::string_view text, const Culture& culture = currentCulture());
std::optional<double> parseDouble(std::string_view text, NumberStyles styles,
                                  const Culture& culture = currentCulture());
// Reads a float: read as a double, then rounded to the nearest float; nothing beyond the float range.
std::optional<float> parseFloat(std::string_view text, const Culture& culture = currentCulture());
std::optional<float> parseFloat(std::string_view text, NumberStyles styles,
                                const Culture& culture = currentCulture());
// Reads an integer (styles Integer by default: blanks around, a leading sign); nothing on overflow.
std::optional<std::int32_t> parseInt32(std::string_view text, const Culture& culture = currentCulture());
std::optional<std::int32_t> parseInt32(std::string_view text, NumberStyles styles,
                                       const Culture& culture = currentCulture());
std::optional<std::int64_t> parseInt64(std::string_view text, const Culture& culture = currentCulture());
std::optional<std::int64_t> parseInt64(std::string_view text, NumberStyles styles,
                                       const Culture& culture = currentCulture());
// A minus sign is allowed only before a zero value.
std::optional<std::uint64_t> parseUInt64(std::string_view text, const Culture& culture = currentCulture());
std::optional<std::uint64_t> parseUInt64(std::string_view text, NumberStyles styles,
                                         const Culture& culture = currentCulture());

}  // namespace engine
