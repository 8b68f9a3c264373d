/*
 * Checks DateTime and TimeSpan: strict parsing by pattern, formatting, calendar arithmetic on tick
 * counts, and conversion between UTC and local time. Nearly all text calls pass the invariant
 * culture, so the expected strings can be written out literally. Where bad input or overflow
 * should be reported, a LogCapture is opened first and its lines are counted. Conversions run in a
 * fixture that pins the process time zone, and the closing test feeds generated patterns to both
 * the formatter and the parser.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/date_time.h"
#include "engine/text/format.h"

namespace engine {
// GoogleTest finds PrintTo through the argument's namespace, so it has to stand in engine. The "o"
// form shows seven fraction digits, so values one tick apart print differently in a failed check.
void PrintTo(const DateTime& value, std::ostream* out) {
    *out << value.toString("o", Culture::invariant());
}
void PrintTo(const TimeSpan& value, std::ostream* out) {
    *out << value.toString();
}
}  // namespace engine

namespace {

using engine::Culture;
using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

// Case matters: MM is the month and mm the minute, while HH is the 24-hour clock.
constexpr const char* kServerPattern = "yyyy-MM-dd HH:mm:ss";

std::optional<DateTime> server(std::string_view text) {
    return DateTime::parseExact(text, kServerPattern, Culture::invariant());
}

TEST(DateTimeParse, ServerTimestampIsStrictAndCalendarChecked) {
    struct Row {
        const char* text;
        bool parses;
    };
    // Most rejected rows are a small step away from a valid one: a zero or overlarge field, a
    // missing or extra digit, a stray space, or text left over at the end. The year runs from 1 to
    // 9999, and both ends are accepted.
    const std::vector<Row> rows = {
        {"2024-03-05 14:07:00", true},    {"2000-02-29 00:00:00", true},   // divisible by 400: leap
        {"2024-02-29 23:59:59", true},    {"1900-02-29 00:00:00", false},  // divisible by 100 only: not leap
        {"2023-02-29 10:00:00", false},   {"2024-04-31 00:00:00", false},  {"2024-13-01 00:00:00", false},
        {"2024-00-10 00:00:00", false},   {"2024-01-00 00:00:00", false},  {"2024-01-01 24:00:00", false},
        {"2024-01-01 23:60:00", false},   {"2024-01-01 23:59:60", false},  {" 2024-01-01 00:00:00", false},
        {"2024-01-01 00:00:00 ", false},  {"2024-01-01  00:00:00", false}, {"2024-1-01 00:00:00", false},
        {"2024-01-01 0:00:00", false},    {"24-01-01 00:00:00", false},    {"02024-01-01 00:00:00", false},
        {"+024-01-01 00:00:00", false},   {"2024-01-01T00:00:00", false},  {"2024-01-01 00:00", false},
        {"2024-01-01 00:00:00.5", false}, {"2024-01-01 0a:00:00", false},  {"0000-01-01 00:00:00", false},
        {"0001-01-01 00:00:00", true},    {"9999-12-31 23:59:59", true},   {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(server(row.text).has_value(), row.parses) << "\"" << row.text << "\"";

    // Every field has a different value, so two swapped fields cannot go unnoticed.
    const DateTime t = *server("2024-03-05 14:07:09");
    EXPECT_EQ(t.year(), 2024);
    EXPECT_EQ(t.month(), 3);
    EXPECT_EQ(t.day(), 5);
    EXPECT_EQ(t.hour(), 14);
    EXPECT_EQ(t.minute(), 7);
    EXPECT_EQ(t.second(), 9);
    // The pattern carries no zone, so the parser does not claim UTC or local time.
    EXPECT_EQ(t.kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(t.dayOfWeek(), 2);  // Tuesday
    EXPECT_EQ(t, *DateTime::make(2024, 3, 5, 14, 7, 9));
}

TEST(DateTimeParse, OtherPatterns) {
    auto parse = [](const char* text, const char* pattern) {
        return DateTime::parseExact(text, pattern, Culture::invariant());
    };
    EXPECT_EQ(parse("05-Mar-24 02:07 PM", "dd-MMM-yy hh:mm tt"), DateTime::make(2024, 3, 5, 14, 7));
    // Names match in any letter case, 12 am becomes hour 0, and the two-digit year 99 falls in
    // 1999 while 24 above falls in 2024.
    EXPECT_EQ(parse("05-mar-99 12:07 am", "dd-MMM-yy hh:mm tt"), DateTime::make(1999, 3, 5, 0, 7));
    // Single-letter fields accept one digit, unlike the doubled letters of the server pattern.
    EXPECT_EQ(parse("5/3/2024 9:05", "d/M/yyyy H:mm"), DateTime::make(2024, 3, 5, 9, 5));
    EXPECT_EQ(parse("Tue 2024-03-05", "ddd yyyy-MM-dd"), DateTime::make(2024, 3, 5));
    EXPECT_FALSE(parse("Wed 2024-03-05", "ddd yyyy-MM-dd"));  // the weekday must agree
    // Fields absent from the pattern take their lowest value, here day 1 at midnight.
    EXPECT_EQ(parse("March 2024", "MMMM yyyy"), DateTime::make(2024, 3, 1));
    const auto fraction = parse("2024-03-05T14:07:09.1234567", "yyyy-MM-dd'T'HH:mm:ss.fffffff");
    ASSERT_TRUE(fraction);
    // A second has 10,000,000 ticks, so seven fraction digits map one to one: .1234567 is 1234567
    // ticks past the second.
    EXPECT_EQ(fraction->ticks() % TimeSpan::kTicksPerSecond, 1234567);
    EXPECT_FALSE(parse("2024-03-05", ""));
    EXPECT_FALSE(parse("2024-03-05 'x", "yyyy-MM-dd 'x"));  // unclosed quote
    // Long digit runs read without overflowing: too large for any year, or padded with zeros.
    EXPECT_FALSE(parse("99999999999", "yyyyyyyyyyy"));
    // This is 2 to the power 32, which would wrap to 0 in an unsigned 32-bit count.
    EXPECT_FALSE(parse("4294967296", "yyyyyyyyyy"));
    EXPECT_EQ(parse("0000002024", "yyyyyyyyyy"), DateTime::make(2024, 1, 1));
}

TEST(DateTimeFormat, DisplayPatterns) {
    const DateTime t = *DateTime::make(2024, 3, 5, 14, 7, 9, 123);
    struct Row {
        const char* format;
        const char* expected;
    };
    // A lone letter selects a whole standard form, while longer text is read field by field. The
    // percent sign forces the second reading: "d" gives 03/05/2024 but "%d" gives 5. A run of f
    // writes a fixed number of fraction digits, whereas F drops trailing zeros, so seven of them
    // turn 123 ms into .123. Extra digits are cut: "ss.F" gives 09.1. Backslashes and quotes make
    // letters literal.
    const std::vector<Row> rows = {
        {"dd-MMM-yy", "05-Mar-24"},
        {"hh:mm tt", "02:07 PM"},
        {"dd-MMM-yy\nhh:mm tt", "05-Mar-24\n02:07 PM"},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
        {"h:m:s t", "2:7:9 P"},
        {"d/M/y", "5/3/24"},
        {"dddd, MMMM dd yyyy", "Tuesday, March 05 2024"},
        {"ddd", "Tue"},
        {"yyyyy", "02024"},
        {"HH:mm:ss.fff", "14:07:09.123"},
        {"HH:mm:ss.FFFFFFF", "14:07:09.123"},
        {"ss.F", "09.1"},
        {"\\d\\d 'lit''' \"x\"", "dd lit x"},
        {"%d", "5"},
        {"", "03/05/2024 14:07:09"},
        {"G", "03/05/2024 14:07:09"},
        {"d", "03/05/2024"},
        {"D", "Tuesday, 05 March 2024"},
        {"f", "Tuesday, 05 March 2024 14:07"},
        {"F", "Tuesday, 05 March 2024 14:07:09"},
        {"g", "03/05/2024 14:07"},
        {"M", "March 05"},
        {"o", "2024-03-05T14:07:09.1230000"},
        {"r", "Tue, 05 Mar 2024 14:07:09 GMT"},
        {"s", "2024-03-05T14:07:09"},
        {"t", "14:07"},
        {"T", "14:07:09"},
        {"u", "2024-03-05 14:07:09Z"},
        {"y", "2024 March"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(t.toString(row.format, Culture::invariant()), row.expected) << row.format;

    // The 12-hour clock: midnight is 12 AM, noon is 12 PM.
    struct Hour {
        int hour;
        const char* expected;
    };
    for (const Hour& h : std::vector<Hour>{{0, "12:05 AM"},
                                           {1, "01:05 AM"},
                                           {11, "11:05 AM"},
                                           {12, "12:05 PM"},
                                           {13, "01:05 PM"},
                                           {23, "11:05 PM"}}) {
        EXPECT_EQ(DateTime::make(2024, 1, 1, h.hour, 5)->toString("hh:mm tt", Culture::invariant()),
                  h.expected);
    }
    for (int month = 1; month <= 12; ++month) {
        static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // No culture is passed here, so this also pins the default to English month names. The
        // year 2001 must keep its zero as 01.
        EXPECT_EQ(DateTime::make(2001, month, 9)->toString("dd-MMM-yy"),
                  std::string("09-") + names[month - 1] + "-01");
    }
    EXPECT_EQ(DateTime::make(2024, 3, 5, 14, 7, 9)->toString("ss.FFF"),
              "09");  // no fraction: no point either
}

TEST(DateTimeFormat, MalformedFormatsAreLoggedAndWrittenAsGeneral) {
    const DateTime t = *DateTime::make(2024, 3, 5, 14, 7, 9);
    // In turn: a letter that names no standard form, a percent sign with nothing after it, an
    // unclosed quote, a trailing backslash, eight fraction digits where a tick resolves seven, and
    // K, which does not stand alone.
    for (const char* format : {"q", "%", "'abc", "\\", "ffffffff", "K"}) {
        // A new capture for each format keeps the count at one warning per call.
        engine::LogCapture capture;
        EXPECT_EQ(t.toString(format, Culture::invariant()), "03/05/2024 14:07:09") << format;
        EXPECT_EQ(capture.count("DateTime: "), 1u) << format;
    }
}

TEST(DateTime, CalendarRangeAndTicks) {
    EXPECT_TRUE(DateTime::isLeapYear(2000));
    EXPECT_TRUE(DateTime::isLeapYear(2024));
    EXPECT_FALSE(DateTime::isLeapYear(1900));
    EXPECT_FALSE(DateTime::isLeapYear(2023));
    EXPECT_EQ(DateTime::daysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::daysInMonth(2023, 2), 28);
    // A month outside 1 to 12 gives 0 days instead of an error.
    EXPECT_EQ(DateTime::daysInMonth(2023, 13), 0);
    EXPECT_FALSE(DateTime::make(2024, 1, 1, 0, 0, 0, 1000));
    EXPECT_FALSE(DateTime::make(10000, 1, 1));

    EXPECT_EQ(DateTime::make(1970, 1, 1)->ticks(), DateTime::kUnixEpochTicks);
    // One millisecond is 10,000 ticks, so 23:59:59.999 lies 9,999 ticks before the last
    // representable tick.
    EXPECT_EQ(DateTime::make(9999, 12, 31, 23, 59, 59, 999)->ticks(), DateTime::kMaxTicks - 9999);
    EXPECT_EQ(DateTime().year(), 1);
    EXPECT_EQ(DateTime().dayOfWeek(), 1);  // 1 January of year 1 was a Monday
    EXPECT_FALSE(DateTime::fromTicks(-1));
    EXPECT_FALSE(DateTime::fromTicks(DateTime::kMaxTicks + 1));

    // Every day of a 400-year cycle converts both ways.
    std::int64_t ticks = DateTime::make(1999, 12, 31)->ticks();
    // 400 years hold 400 * 365 + 97 leap days = 146097 days. The tick count advances before its
    // first use, so the loop covers 1 January 2000 to 31 December 2399.
    for (int i = 0; i < 146097; ++i) {
        ticks += TimeSpan::kTicksPerDay;
        const DateTime d = *DateTime::fromTicks(ticks);
        const auto again = DateTime::make(d.year(), d.month(), d.day());
        // ASSERT stops at the first bad day; otherwise one calendar error could print many
        // thousands of failures.
        ASSERT_TRUE(again) << i;
        ASSERT_EQ(again->ticks(), ticks) << i;
    }
    EXPECT_EQ(DateTime::make(2024, 12, 31)->dayOfYear(), 366);
}

TEST(DateTime, TextRoundTripThroughTicks) {
    // The kit keeps wall-clock times as the tick count written as invariant integer text.
    const DateTime start = *DateTime::make(2024, 3, 5, 14, 7, 9, 321, DateTimeKind::Utc);
    const std::string stored = engine::toString(start.ticks(), "", Culture::invariant());
    EXPECT_EQ(stored, "638452444293210000");
    const auto ticks = engine::parseInt64(stored, Culture::invariant());
    ASSERT_TRUE(ticks);
    // The tick count holds no kind, so the reader has to supply Utc again.
    EXPECT_EQ(DateTime::fromTicks(*ticks, DateTimeKind::Utc), start);
    // The round-trip text form reads back too.
    const std::string o = start.toString("o", Culture::invariant());
    EXPECT_EQ(o, "2024-03-05T14:07:09.3210000Z");
    // The trailing Z is left out because this pattern has no field for it. The result is therefore
    // Unspecified yet equals the UTC start, since equality ignores the kind.
    EXPECT_EQ(DateTime::parseExact("2024-03-05T14:07:09.3210000", "yyyy-MM-dd'T'HH:mm:ss.fffffff",
                                   Culture::invariant()),
              start);
}

TEST(DateTime, ArithmeticWithSpans) {
    const DateTime a = *DateTime::make(2024, 2, 28, 23, 0, 0);
    const DateTime b = a + TimeSpan::fromHours(2);
    EXPECT_EQ(b, *DateTime::make(2024, 2, 29, 1, 0, 0));
    EXPECT_EQ((b - a).totalSeconds(), 7200.0);
    EXPECT_EQ((a - b).totalMinutes(), -120.0);
    EXPECT_EQ(b - TimeSpan::fromDays(1), *DateTime::make(2024, 2, 28, 1, 0, 0));
    EXPECT_TRUE(a < b);
    // The named method reports a result past year 9999 as empty, whereas the operator below clamps
    // it and logs.
    EXPECT_FALSE(DateTime::make(9999, 12, 31)->add(TimeSpan::fromDays(1)));

    engine::LogCapture capture;
    EXPECT_EQ((DateTime() - TimeSpan::fromSeconds(1)).ticks(), 0);
    EXPECT_EQ(capture.count("clamped"), 1u);
}

TEST(TimeSpan, PartsTotalsAndText) {
    const TimeSpan span = TimeSpan::fromParts(1, 2, 3, 4, 5);
    EXPECT_EQ(span.days(), 1);
    EXPECT_EQ(span.hours(), 2);
    EXPECT_EQ(span.minutes(), 3);
    EXPECT_EQ(span.seconds(), 4);
    EXPECT_EQ(span.milliseconds(), 5);
    // The total folds the day in: 24 + 2 hours, then 3 minutes, 4 seconds and 5 ms as fractions of
    // an hour.
    EXPECT_DOUBLE_EQ(span.totalHours(), 26.0 + 3.0 / 60 + 4.0 / 3600 + 0.005 / 3600);
    EXPECT_EQ(span.toString(), "1.02:03:04.0050000");

    const TimeSpan negative = TimeSpan::fromHours(-1.5);
    // Each part carries the sign of the span: -1.5 hours is -1 hour and -30 minutes, though the
    // text shows a single minus.
    EXPECT_EQ(negative.hours(), -1);
    EXPECT_EQ(negative.minutes(), -30);
    EXPECT_EQ(negative.toString(), "-01:30:00");
    EXPECT_EQ(TimeSpan::zero().toString(), "00:00:00");
    // The lowest span is -2^63 ticks, whose magnitude does not fit a signed 64-bit integer, so the
    // text cannot be made by simply negating the count.
    EXPECT_EQ(TimeSpan::min().toString(), "-10675199.02:48:05.4775808");
    EXPECT_EQ(TimeSpan::max().toString(), "10675199.02:48:05.4775807");

    // Fractions round to whole milliseconds, halves away from zero.
    EXPECT_EQ(TimeSpan::fromSeconds(90061.5).toString(), "1.01:01:01.5000000");
    // -1.0005 s is -1000.5 ms, which rounds to -1001 ms.
    EXPECT_EQ(TimeSpan::fromSeconds(-1.0005).toString(), "-00:00:01.0010000");
    EXPECT_EQ(TimeSpan::fromMilliseconds(0.4).ticks(), 0);
    EXPECT_EQ(TimeSpan::fromMilliseconds(0.5).ticks(), TimeSpan::kTicksPerMillisecond);

    engine::LogCapture capture;
    EXPECT_EQ(TimeSpan::fromSeconds(std::nan("")), TimeSpan::zero());
    EXPECT_EQ(TimeSpan::fromDays(1e300), TimeSpan::max());
    EXPECT_EQ(TimeSpan::fromDays(-1e300), TimeSpan::min());
    // One line for each of the three conversions above; it is read before the saturating
    // arithmetic below, so that cannot affect the count.
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(TimeSpan::max() + TimeSpan(1), TimeSpan::max());  // saturates
    EXPECT_EQ(TimeSpan::min() - TimeSpan(1), TimeSpan::min());
    // Plain negation would overflow here, so the result stops at the maximum, one tick short of
    // the true magnitude.
    EXPECT_EQ(-TimeSpan::min(), TimeSpan::max());
}

// Pins the process time zone for one test and puts the former one back. The environment is shared
// by the whole process, so these tests must not run beside threads that read local time.
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // Unset and empty are different settings of TZ, so a flag records which one to restore.
        // The text is copied because setenv may invalidate the pointer from getenv.
        hadZone_ = old != nullptr;
        if (hadZone_) oldZone_ = old;
        // POSIX writes the offset as what is added to local time to reach UTC, so a zone to the
        // east has a minus sign.
        setenv("TZ", "IST-5:30", 1);  // a fixed zone five and a half hours east of UTC
        tzset();
    }
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", oldZone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library caches the zone, so it has to be told again after the variable changes.
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string oldZone_;
};

TEST_F(LocalZone, ConversionsAndWallClock) {
    const DateTime utc = *DateTime::make(2024, 3, 5, 0, 0, 0, 0, DateTimeKind::Utc);
    const DateTime local = utc.toLocalTime();
    EXPECT_EQ(local.kind(), DateTimeKind::Local);
    // The right side is Unspecified and still compares equal, which is why the kind gets its own
    // check above.
    EXPECT_EQ(local, *DateTime::make(2024, 3, 5, 5, 30));
    EXPECT_EQ(local.toString("o", Culture::invariant()), "2024-03-05T05:30:00.0000000+05:30");
    // The long form shows the minutes; the single z shows whole hours only, without padding.
    EXPECT_EQ(local.toString("zzz z", Culture::invariant()), "+05:30 +5");
    EXPECT_EQ(local.toUniversalTime(), utc);
    EXPECT_EQ(local.toUniversalTime().kind(), DateTimeKind::Utc);
    // An unspecified time counts as UTC going local and as local going to UTC.
    EXPECT_EQ(DateTime::make(2024, 3, 5)->toLocalTime(), local);
    EXPECT_EQ(DateTime::make(2024, 3, 5, 5, 30)->toUniversalTime(), utc);

    // Two UTC readings bracket the local one, so the converted value must fall between them.
    const DateTime before = DateTime::utcNow();
    const DateTime now = DateTime::now();
    const DateTime after = DateTime::utcNow();
    EXPECT_EQ(before.kind(), DateTimeKind::Utc);
    EXPECT_EQ(now.kind(), DateTimeKind::Local);
    EXPECT_GE(now.toUniversalTime(), before);
    EXPECT_LE(now.toUniversalTime(), after);
    // Subtraction works on the raw clock readings without aligning the kinds, so the zone offset
    // remains: 5.5 * 60 = 330 minutes. The one-minute tolerance covers the time between the two
    // calls.
    EXPECT_NEAR((now - before).totalMinutes(), 330.0, 1.0);
    EXPECT_GT(before.year(), 2020);
}

}  // namespace

namespace {

// Random patterns over the letters that mean something: no out-of-bounds access, no throw, and
// a pattern that formats a date without loss reads it back.
TEST(DateTimeFormat, ArbitraryPatternsAreSafe) {
    const std::string alphabet = "dMyhHmsfFtzKg:/'\"\\% -x";
    const DateTime value = *DateTime::make(2024, 3, 5, 14, 7, 9, 123);
    // The fixed seed gives the same patterns on every run, so a failing round can be repeated.
    std::uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of this kind of generator repeat in short cycles, so the lowest eight are
        // dropped.
        return seed >> 8;
    };
    engine::LogCapture quiet;
    for (int round = 0; round < 20000; ++round) {
        std::string pattern;
        const std::uint32_t length = next() % 10;
        for (std::uint32_t k = 0; k < length; ++k) pattern += alphabet[next() % alphabet.size()];
        const std::string text = value.toString(pattern, Culture::invariant());
        // Patterns have at most nine characters, so a long result would mean runaway output.
        EXPECT_LT(text.size(), 200u);
        // The result is ignored because a random pattern may drop fields or be malformed; here it
        // is enough that parsing returns without throwing.
        EXPECT_NO_THROW((void)DateTime::parseExact(text, pattern, Culture::invariant()));
        // The pattern serves as its own input, which gives the parser text that often does not fit
        // the fields.
        EXPECT_NO_THROW((void)DateTime::parseExact(pattern, pattern, Culture::invariant()));
    }
    const char* full = "yyyy-MM-dd'T'HH:mm:ss.fffffff";
    EXPECT_EQ(DateTime::parseExact(value.toString(full, Culture::invariant()), full, Culture::invariant()),
              value);
}

}  // namespace
