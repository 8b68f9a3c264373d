/*
 * Pins the exact text that the engine's formatting functions produce and the warnings they log.
 * Rows of value, format and expected text go through expectTable, which passes the invariant
 * culture explicitly, while the composite tests call engine::format and so follow the current
 * culture. That culture outlives a single test, so the fixture that replaces it puts the invariant
 * one back afterwards. Formats that cannot be applied are checked twice, for the fallback text and
 * for the captured log lines. The last test feeds repeatable random patterns to both entry points
 * and checks just length and the absence of exceptions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/format.h"

namespace {

using engine::FormatArg;
using engine::toString;

// The argument keeps the type it was made from, so 0.1f and 0.1 are different rows: floats and
// doubles are cut to different numbers of digits.
struct Case {
    FormatArg value;
    const char* format;
    const char* expected;
};

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The row index and format
// go into the message because a failure is otherwise reported at this one shared line.
void expectTable(const std::vector<Case>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(toString(c.value, c.format, engine::Culture::invariant()), c.expected)
            << "row " << i << ", format \"" << c.format << "\"";
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// A float infinity beside the double one, so that both argument types are tried with non-finite
// values.
constexpr float kInfF = std::numeric_limits<float>::infinity();

// A value is first turned into decimal digits, 15 for a double and 7 for a float, and those digits
// are then rounded half away from zero. The double 1.005 is stored slightly below 1.005, but its
// 15 digits read 1.00500000000000, so F2 gives 1.01. The float 12345.675f has the 7 digits
// 12345.67, which is why F6 can add nothing but zeros after them.
TEST(NumberFormat, DecimalDigitRoundingNotBinary) {
    expectTable({
        {1.005, "F2", "1.01"},
        {2.675, "F2", "2.68"},
        {0.125, "F2", "0.13"},
        {12345.675f, "F2", "12345.67"},
        {12345.675, "F2", "12345.68"},
        {16777217.0f, "F2", "16777220.00"},
        {12345.675f, "F6", "12345.670000"},
        {0.5, "F0", "1"},
        {1.5, "F0", "2"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {2.5f, "F0", "3"},
        {2.25, "F1", "2.3"},
        {0.05, "F1", "0.1"},
        // carries through every digit
        {9.995, "F2", "10.00"},
        {9.995f, "F2", "10.00"},
        {99.5f, "F0", "100"},
        {0.9999999f, "F2", "1.00"},
        {999.995, "N2", "1,000.00"},
    });
}

// Without a format a float shows up to 7 significant digits and a double up to 15, with trailing
// zeros dropped. Scientific form starts once the exponent reaches that digit count, so 1e7f
// becomes 1E+07 while the double 1e7 is written out. For small values the change lies between
// 0.0001 and 0.00001. The same 0.1f widened to double shows 0.100000001490116, because the
// argument type picks the digit count.
TEST(NumberFormat, DefaultTextOfFloatsAndDoubles) {
    expectTable({
        {20.0f, "", "20"},
        {19.5f, "", "19.5"},
        {16777217.0f, "", "1.677722E+07"},
        {12345678.0f, "", "1.234568E+07"},
        {123456789.0f, "", "1.234568E+08"},
        {1e7f, "", "1E+07"},
        {1e7, "", "10000000"},
        {1.0 / 3, "", "0.333333333333333"},
        {static_cast<double>(0.1f), "", "0.100000001490116"},
        {0.1f + 0.2f, "", "0.3"},
        {0.1 + 0.2, "", "0.3"},
        {-1.5, "", "-1.5"},
        {100.0, "", "100"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {1e-5f, "g", "1e-05"},
        {1e15, "", "1E+15"},
        {123456789012345.0, "", "123456789012345"},
        {123456789012345678.0, "", "1.23456789012346E+17"},
        {1.23456789e30, "", "1.23456789E+30"},
        {std::numeric_limits<float>::max(), "", "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "", "1.401298E-45"},
        {std::numeric_limits<double>::max(), "", "1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), "", "4.94065645841247E-324"},
        {500.0f / 83.0f, "", "6.024096"},
        {1000.0f / 83.0f, "", "12.04819"},
        // an exact tie at the last kept digit goes away from zero
        {10000005.0f, "", "1.000001E+07"},
        {1000000000000005.0, "", "1.00000000000001E+15"},
        {1000000000000005.0, "F0", "1000000000000010"},
    });
}

// The precision replaces the default digit count and also moves the switch to scientific form:
// 12345 has exponent 4, so G3 gives 1.23E+04 and G10 gives 12345. G17 on a double and G9 on a
// float reveal the stored binary value. G0 acts like no precision at all.
TEST(NumberFormat, GeneralWithPrecision) {
    expectTable({
        {12.04819277108434, "G7", "12.04819"},
        {0.12345675, "G7", "0.1234568"},  // the 15 digits first, then 7
        {1234567.0, "G3", "1.23E+06"},
        {0.1, "G16", "0.1"},
        {0.1, "G17", "0.10000000000000001"},
        {0.1f, "G9", "0.100000001"},
        {std::int64_t{12345}, "G3", "1.23E+04"},
        {std::int64_t{12345}, "G10", "12345"},
        {123.0, "G0", "123"},
    });
}

// N and F differ in the group separators; a rounding carry can add a group, as -999999.5 becomes
// -1,000,000. E writes at least three exponent digits where the general form writes two. R keeps
// the short text when it reads back to the same value, as for 0.1, and otherwise uses up to 17
// digits for a double or 9 for a float.
TEST(NumberFormat, FixedNumberScientificAndRoundTrip) {
    expectTable({
        {1234567.891, "N", "1,234,567.89"},
        {-1234567.5, "N0", "-1,234,568"},
        {1e6, "N0", "1,000,000"},
        {999.0, "N0", "999"},
        {-999999.5, "N0", "-1,000,000"},
        {1234.5, "N", "1,234.50"},
        {1e20, "F0", "100000000000000000000"},
        {std::numeric_limits<float>::max(), "F0", "340282300000000000000000000000000000000"},
        {1e-10, "F3", "0.000"},
        {0.001234, "F5", "0.00123"},
        {1234.5678, "E", "1.234568E+003"},
        {-0.000123456, "e3", "-1.235e-004"},
        {0.0, "E", "0.000000E+000"},
        {1.0, "E0", "1E+000"},
        {0.1, "R", "0.1"},
        {0.1f, "R", "0.1"},
        {1.0 / 3, "R", "0.33333333333333331"},
        {16777217.0f, "R", "16777216"},
        {std::numeric_limits<float>::max(), "R", "3.40282347E+38"},
    });
}

TEST(NumberFormat, Integers) {
    // The magnitude of this value, 9223372036854775808, does not fit in a signed 64-bit integer,
    // so code that simply negates it before writing digits would overflow. Several formats are
    // tried because each must get the sign and the magnitude right.
    const auto int64Min = std::numeric_limits<std::int64_t>::min();
    expectTable({
        {0, "", "0"},
        {-42, "", "-42"},
        {7, "D5", "00007"},
        {-7, "D5", "-00007"},
        {123456, "D3", "123456"},
        {int64Min, "", "-9223372036854775808"},
        {int64Min, "D", "-9223372036854775808"},
        {int64Min, "N0", "-9,223,372,036,854,775,808"},
        {int64Min, "E", "-9.223372E+018"},
        {std::numeric_limits<std::uint64_t>::max(), "", "18446744073709551615"},
        {std::numeric_limits<std::int32_t>::min(), "", "-2147483648"},
        {5, "F2", "5.00"},
        {1234567, "N", "1,234,567.00"},
        {std::int64_t{12345}, "E2", "1.23E+004"},
        {5, "00.00", "05.00"},
    });
}

// A 0 forces a digit and a # shows one only if it is significant, so 0 gives "00" with "0,0" and
// nothing with "#.##". Integer digits beyond the pattern are still written: 120.48 comes out of
// "00.00". A percent sign multiplies by a hundred before rounding, so 0.1234 gives 12.3%. Quotes
// and backslashes make pattern characters literal, including a semicolon that would otherwise
// split sections. A pattern with no placeholder is written as it stands, with a minus in front for
// a negative value.
TEST(NumberFormat, CustomPatterns) {
    expectTable({
        {0, "0,0", "00"},
        {7, "0,0", "07"},
        {0.7f, "0,0", "01"},
        {1234567, "0,0", "1,234,567"},
        {-1234567, "0,0", "-1,234,567"},
        {1234567890, "#,#", "1,234,567,890"},
        {0.5f, "00", "01"},
        {2.5f, "00", "03"},
        {0, "#.##", ""},
        {0.1, "#.##", ".1"},
        {1.005, "#.##", "1.01"},
        {500.0 / 83, "00.00", "06.02"},
        {10000.0 / 83, "00.00", "120.48"},
        {0.0 / 83, "00.00", "00.00"},
        {1.2345f, "0.000 ", "1.235 "},
        {-3.14159f, "0.00 ", "-3.14 "},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {0.5, "#,##0.00", "0.50"},
        {1234567, "#,##0,", "1,235"},  // a trailing comma divides by a thousand
        {0.1234, "0.0%", "12.3%"},
        {12345, "0.00E+00", "1.23E+04"},
        {0.000123, "0.###E-0", "1.23E-4"},
        {5, "'#'0", "#5"},
        {5, "\\#0", "#5"},
        {5, "\"x;y\"0", "x;y5"},
        {-0.05, "0.0", "-0.1"},
        {0.4, "#", ""},
        {-0.6, "#", "-1"},
        {5, "abc", "abc"},
        {-5, "abc", "-abc"},
        {1e20, "0", "100000000000000000000"},
        {123456789012.0f, "0", "123456800000"},
        {1e-20, "0.00", "0.00"},
    });
}

// The sections serve positive, negative and zero values in that order. A negative section writes
// the magnitude without a minus of its own, so -1.234 becomes (1.23). The choice depends on the
// rounded value, which is why -0.001 at two decimals can land in the zero section.
TEST(NumberFormat, Sections) {
    expectTable({
        {1.234, "0.00;(0.00)", "1.23"},
        {-1.234, "0.00;(0.00)", "(1.23)"},
        {-0.001, "0.00;(0.00)", "0.00"},  // rounds to zero: the first section, no sign
        {0.0, "0.00;(0.00);zero", "zero"},
        {-0.001, "0.00;(0.00);zero", "zero"},
        {-5, "0;;zero", "-5"},  // an empty negative section falls back to the first
    });
}

// The sign is decided after rounding, not from the sign bit of the input: -0.004f becomes 0.00 at
// two decimals. G3 counts significant digits instead of decimals, so -1e-20 does not round away
// and keeps its minus.
TEST(NumberFormat, ZeroNeverCarriesAMinusSign) {
    expectTable({
        {-0.0, "", "0"},
        {-0.0f, "", "0"},
        {-0.0, "F2", "0.00"},
        {-0.0, "N2", "0.00"},
        {-0.0, "E2", "0.00E+000"},
        {-0.0, "0.00", "0.00"},
        {-0.0f, "0,0", "00"},
        {-0.001, "F2", "0.00"},
        {-0.001, "N2", "0.00"},
        {-0.004f, "0.00", "0.00"},
        {-0.4, "F0", "0"},
        {-1e-20, "G3", "-1E-20"},  // not zero: keeps its sign
    });
}

// Non-finite values bypass the format, even a custom pattern with sections: the negative infinity
// gives "-Infinity" under "0;(0);z" and not a parenthesised form.
TEST(NumberFormat, NaNAndInfinityInEveryFormat) {
    for (const char* format : {"", "G", "F2", "N", "E3", "R", "0.00", "#,##0", "0;(0);z"}) {
        EXPECT_EQ(toString(kNaN, format), "NaN") << format;
        EXPECT_EQ(toString(std::nanf(""), format), "NaN") << format;
        EXPECT_EQ(toString(kInf, format), "Infinity") << format;
        EXPECT_EQ(toString(-kInfF, format), "-Infinity") << format;
    }
}

// These values ignore a numeric format instead of failing on it. The cast in the last row makes
// the argument a null text pointer, which is written as empty text.
TEST(NumberFormat, BooleansCharactersAndTexts) {
    expectTable({
        {true, "", "True"},
        {false, "", "False"},
        {true, "F2", "True"},
        {'x', "", "x"},
        {"text", "0.00", "text"},
        {std::string("owned"), "", "owned"},
        {static_cast<const char*>(nullptr), "", ""},
    });
}

// Each of the three calls logs one line: X and K are not supported, and D applies to integers, not
// to 1.5. The count is taken before the F100 call, so it covers just these three. In F100 the F
// and the 1 are literals and the two zeros are placeholders, hence F107 for 7.
TEST(NumberFormat, UnsupportedLetterIsLoggedAndWrittenAsGeneral) {
    engine::LogCapture capture;
    EXPECT_EQ(toString(255, "X"), "255");
    EXPECT_EQ(toString(1.5, "D2"), "1.5");
    EXPECT_EQ(toString(2.5f, "K"), "2.5");
    EXPECT_EQ(capture.count("does not apply"), 3u);
    // Letters followed by more than two digits are a custom pattern, not a standard format.
    EXPECT_EQ(toString(7, "F100"), "F107");
}

// The number after the comma is a minimum width: positive pads on the left, negative on the right,
// and longer text is not cut. For 1.5 with F6 the text has 8 characters, so width 10 adds two
// blanks after the literal one. Blanks around the width are skipped, but a blank after the colon
// belongs to the pattern, so "{0:0.000 } " ends in two blanks.
TEST(CompositeFormat, ItemsAlignmentAndEscapes) {
    EXPECT_EQ(engine::format("{0} of {1,10:F6}", 3, 1.5), "3 of   1.500000");
    EXPECT_EQ(engine::format("{0,-6}|{1,6}|", "ab", true), "ab    |  True|");
    EXPECT_EQ(engine::format("{0 , -5 :F1}|", 2.25), "2.3  |");
    EXPECT_EQ(engine::format("{0,3}|", "\xC3\xA9\xC3\xA9"), " \xC3\xA9\xC3\xA9|");  // characters, not bytes
    EXPECT_EQ(engine::format("{0,2}", "long"), "long");
    EXPECT_EQ(engine::format("{{0}} {0} }}{{", 1), "{0} 1 }{");
    EXPECT_EQ(engine::format("{0:0;(0)}|{0}", -5), "(5)|-5");
    EXPECT_EQ(engine::format("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(engine::format("no items"), "no items");
    EXPECT_EQ(engine::format("{0}{1:D5}", "frame", 7), "frame00007");
    EXPECT_EQ(engine::format("{0:00}:{1:00}:{2:00}.{3:00}", 1, 2, 3, 45), "01:02:03.45");
    EXPECT_EQ(engine::format("(+{0})", 250.0), "(+250)");
    EXPECT_EQ(engine::format("({0})", -100.0), "(-100)");
    EXPECT_EQ(engine::format("{0:0.000 } ", 1.5f), "1.500  ");
    EXPECT_EQ(engine::format("RES+Message: {0}\nRES+Code: {1}", "ok", 200), "RES+Message: ok\nRES+Code: 200");
    EXPECT_EQ(engine::format("Music: {0}", false), "Music: False");
    const auto stamp = *engine::DateTime::make(2024, 3, 5, 14, 7, 0);
    EXPECT_EQ(engine::format("{0:dd-MMM-yy}\n{1:hh:mm tt}", stamp, stamp), "05-Mar-24\n02:07 PM");
}

// An item that cannot be read, or whose index has no argument, stays in the output as written, and
// formatting goes on after it. With the single argument 1, "{1} and {0}" gives "{1} and 1".
TEST(CompositeFormat, MalformedFormatsAreLoggedAndKeepTheRest) {
    struct Bad {
        const char* format;
        const char* expected;
    };
    const std::vector<Bad> cases = {
        {"a}b{0}", "a}b1"}, {"{1} and {0}", "{1} and 1"}, {"x {0", "x {0"},
        {"{x}{0}", "{x}1"}, {"{0,}{0}", "{0,}1"},         {"{0:{}", "{0:{}"},
        {"{ 0}", "{ 0}"},   {"{0:}}}}", "{0:}}}}"},       {"{99999999}", "{99999999}"},
    };
    for (const Bad& c : cases) {
        // A new capture for each row makes the line count belong to that row alone. The ASSERT on
        // the count must precede lines()[0], which would read past the end of an empty list.
        engine::LogCapture capture;
        EXPECT_EQ(engine::format(c.format, 1), c.expected) << c.format;
        ASSERT_EQ(capture.lines().size(), 1u) << c.format;
        EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Warning);
        EXPECT_TRUE(capture.contains("format: ")) << c.format;
    }
}

class CultureTest : public ::testing::Test {
protected:
    // Runs even when the test body stops at a failed ASSERT, so a replaced culture cannot leak
    // into the tests that follow.
    void TearDown() override { engine::setCurrentCulture(engine::Culture::invariant()); }
};

TEST_F(CultureTest, CurrentCultureDefaultsToInvariantAndCanBeReplaced) {
    // Compares addresses, not contents: until a culture is set, the current one is the invariant
    // object itself. This holds only if earlier tests have restored it.
    EXPECT_EQ(&engine::currentCulture(), &engine::Culture::invariant());
    EXPECT_EQ(engine::currentCulture().name, "");

    engine::Culture comma;
    comma.name = "comma-decimal";
    comma.decimalSeparator = ",";
    comma.groupSeparator = ".";
    // The month names are indexed from zero, so 2 is March.
    comma.abbreviatedMonthNames[2] = "Mrz";
    engine::setCurrentCulture(comma);
    EXPECT_EQ(engine::currentCulture().name, "comma-decimal");

    // Calls without a culture argument follow the current one, for writing and reading alike. In
    // "1.234,5" the point is now the group separator and the comma the decimal one, giving 1234.5.
    EXPECT_EQ(engine::format("{0:N2}", 1234.5), "1.234,50");
    EXPECT_EQ(engine::format("{0}", 19.5f), "19,5");
    EXPECT_EQ(engine::format("{0:dd-MMM-yy}", *engine::DateTime::make(2024, 3, 5)), "05-Mrz-24");
    EXPECT_EQ(engine::parseDouble("1.234,5"), 1234.5);
    // Wire and store texts stay invariant whatever the current culture.
    EXPECT_EQ(engine::formatInvariant("{0:N2}", 1234.5), "1,234.50");
    EXPECT_EQ(engine::parseDouble("1234.5", engine::Culture::invariant()), 1234.5);

    engine::Culture grouped;
    // Sizes count from the decimal point outwards and the last one repeats: 123456789 splits into
    // 789, then 56, 34 and 12. The passed culture overrides the current one, which would have
    // written points between the groups.
    grouped.groupSizes = {3, 2};
    EXPECT_EQ(engine::format(grouped, "{0:N0}", 123456789), "12,34,56,789");
    EXPECT_EQ(engine::format(grouped, "{0:#,#}", 123456789), "12,34,56,789");
}

}  // namespace

namespace {

// Random patterns made of the characters that mean something must never read or write out of
// bounds (the sanitizer build runs this) and never throw.
TEST(NumberFormat, ArbitraryPatternsAreSafe) {
    // The last three bytes form one UTF-8 character, but bytes are drawn singly, so patterns also
    // contain incomplete sequences.
    const std::string alphabet = "0#.,;%eE+-'\"\\xF9G{}: \xE2\x80\xB0";
    const std::vector<FormatArg> values = {
        0,      -7,    1234567, std::numeric_limits<std::int64_t>::min(), 0.5f, -2.5f, 16777217.0f, 1e-30,
        -1e300, 0.125, -0.0};
    // The fixed seed gives the same patterns on every run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition. The low 8 bits are dropped because in this kind of generator
    // they repeat after short cycles, which the remainder operations below would expose.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    engine::LogCapture quiet;
    for (int round = 0; round < 20000; ++round) {
        std::string pattern;
        const std::uint32_t length = next() % 12;
        for (std::uint32_t k = 0; k < length; ++k) pattern += alphabet[next() % alphabet.size()];
        for (const FormatArg& value : values) {
            const std::string text = toString(value, pattern, engine::Culture::invariant());
            EXPECT_LT(text.size(), 1000u) << pattern;  // -1e300 with separators is the longest
        }
        // The digits in the alphabet are 0 and 9, so an index is either zero or beyond the two
        // arguments, and both paths get exercised. The resulting text is not checked.
        const std::string composite = "{" + pattern + "}";
        EXPECT_NO_THROW(engine::format(composite, 1, 2.5));
    }
}

}  // namespace
