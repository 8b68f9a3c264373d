#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/format.h"

namespace {

using engine::Culture;
using engine::NumberStyles;

template <class T>
struct ParseCase {
    const char* text;
    std::optional<T> expected;
};

// The ASSERT ends the helper at the first disagreement about success, so the expected value is
// read only when both sides hold one. Values are compared exactly, and a NaN row could not pass
// because NaN differs from itself.
template <class T, class F>
void expectParses(const std::vector<ParseCase<T>>& cases, F parse) {
    for (const auto& c : cases) {
        const std::optional<T> got = parse(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << "\"" << c.text << "\"";
        if (got) {
            EXPECT_EQ(*got, *c.expected) << "\"" << c.text << "\"";
        }
    }
}

// The whole text must be used up, apart from blanks around it, so 1.5x is refused rather than read
// as 1.5. The two ends of the range differ: a magnitude too large is refused, while one too small
// becomes zero.
TEST(NumberParse, Doubles) {
    const std::vector<ParseCase<double>> cases = {
        {"1.5", 1.5},
        {"  -1.5  ", -1.5},
        {"\t2\r\n", 2.0},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"120.5", 120.5},
        {"0.05", 0.05},
        {"000123.4500", 123.45},
        {"1,000.25", 1000.25},
        {"1,5", 15.0},  // group separators are skipped, wherever they stand after a digit
        {"1e3", 1000.0},
        {"1E-3", 0.001},
        {"-2.5e+2", -250.0},
        {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
        {"1e-400", 0.0},  // too small for a double: zero
        {".", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {",5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.5x", std::nullopt},
        {"0x10", std::nullopt},
        {"1 000", std::nullopt},
        {"--1", std::nullopt},
        {"- 1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"infinity", std::nullopt},
        {"12a", std::nullopt},
    };
    expectParses<double>(cases, [](const char* t) { return engine::parseDouble(t, Culture::invariant()); });
    // 17 digits followed by 292 zeros make the 309-digit integer 1.7976931348623157e308, the
    // largest double. The next check has just as many digits but starts with 2, so it overflows:
    // the limit concerns the value, not the length.
    EXPECT_EQ(engine::parseDouble("17976931348623157" + std::string(292, '0')),
              std::numeric_limits<double>::max());
    EXPECT_FALSE(engine::parseDouble("2" + std::string(308, '0')));
}

TEST(NumberParse, DoubleSymbolsAndSignOfZero) {
    EXPECT_TRUE(std::isnan(*engine::parseDouble("NaN")));
    EXPECT_EQ(*engine::parseDouble(" Infinity "), std::numeric_limits<double>::infinity());
    EXPECT_EQ(*engine::parseDouble("-Infinity"), -std::numeric_limits<double>::infinity());
    const double zero = *engine::parseDouble("-0");
    EXPECT_EQ(zero, 0.0);
    // The comparison with 0.0 also holds for negative zero, so only the sign bit shows that the
    // minus was dropped.
    EXPECT_FALSE(std::signbit(zero));
    EXPECT_FALSE(std::signbit(*engine::parseDouble("-1e-400")));
}

// 16777217 lies halfway between the floats 16777216 and 16777218, and the tie goes to the even
// neighbour. The limit is that of float: 3.5e38 would fit a double but is refused here.
TEST(NumberParse, Floats) {
    const std::vector<ParseCase<float>> cases = {
        {"120.5", 120.5f},
        {"121.5", 121.5f},
        {" 250.75 ", 250.75f},
        {"16777217", 16777216.0f},  // nearest float
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1e-50", 0.0f},
        {"3.5e38", std::nullopt},  // beyond the float range
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    expectParses<float>(cases, [](const char* t) { return engine::parseFloat(t, Culture::invariant()); });
    EXPECT_TRUE(std::isnan(*engine::parseFloat("NaN")));
}

// The negative side reaches one further than the positive, so 9223372036854775808 is accepted only
// with a minus. Leading zeros do not count towards overflow. A point, group separator or exponent
// is refused by default, even when the value is whole.
TEST(NumberParse, Integers) {
    const std::vector<ParseCase<std::int64_t>> cases = {
        {"12", 12},
        {" -5 ", -5},
        {"+7", 7},
        {"-0", 0},
        {"0000000000000000000000012", 12},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"12a", std::nullopt},
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"- 5", std::nullopt},
    };
    expectParses<std::int64_t>(cases,
                               [](const char* t) { return engine::parseInt64(t, Culture::invariant()); });

    const std::vector<ParseCase<std::int32_t>> cases32 = {
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
    };
    expectParses<std::int32_t>(cases32, [](const char* t) { return engine::parseInt32(t); });

    // A minus is allowed for an unsigned result as long as the value is zero.
    const std::vector<ParseCase<std::uint64_t>> unsignedCases = {
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", std::nullopt},
        {"-0", 0u},
        {"-1", std::nullopt},
    };
    expectParses<std::uint64_t>(unsignedCases, [](const char* t) { return engine::parseUInt64(t); });
}

// The styles are flags joined with |, and each one permits one more element of the text. The value
// must still be whole for an integer: 12.00 passes and 12.50 does not, while 15e2 is worked out to
// 1500.
TEST(NumberParse, StylesNarrowOrWidenWhatIsRead) {
    // Digits only: no blanks, no sign.
    EXPECT_EQ(engine::parseInt32("5", NumberStyles::None), 5);
    EXPECT_FALSE(engine::parseInt32(" 5", NumberStyles::None));
    EXPECT_FALSE(engine::parseInt32("-5", NumberStyles::None));
    EXPECT_FALSE(engine::parseInt32("+5", NumberStyles::None));
    // An integer may show a decimal point when every decimal is zero.
    const auto withPoint = NumberStyles::Integer | NumberStyles::AllowDecimalPoint;
    EXPECT_EQ(engine::parseInt32("12.00", withPoint), 12);
    EXPECT_FALSE(engine::parseInt32("12.50", withPoint));
    EXPECT_EQ(engine::parseInt64("1,000", NumberStyles::Integer | NumberStyles::AllowThousands), 1000);
    EXPECT_EQ(engine::parseInt64("15e2", NumberStyles::Integer | NumberStyles::AllowExponent), 1500);
    // Floats without thousands.
    EXPECT_FALSE(engine::parseDouble("1,000", NumberStyles::Float));
    EXPECT_EQ(engine::parseDouble("1000", NumberStyles::Float), 1000.0);
}

// The values include hard cases for the digits: 1.0 / 3 needs 17 of them, -3.4e38f is close to the
// float limit, and 1e-40f is below the smallest normal float.
TEST(NumberParse, FormattedTextsReadBack) {
    for (const double value : {0.1, 1.0 / 3, -123456.789, 1e-300, 6.02214076e23}) {
        EXPECT_EQ(*engine::parseDouble(engine::toString(value, "R", Culture::invariant())), value);
    }
    for (const float value : {0.1f, 16777216.0f, -3.4e38f, 1e-40f}) {
        EXPECT_EQ(*engine::parseFloat(engine::toString(value, "R", Culture::invariant())), value);
    }
    EXPECT_EQ(*engine::parseInt64(engine::toString(std::numeric_limits<std::int64_t>::min())),
              std::numeric_limits<std::int64_t>::min());
}

}  // namespace
