/*
 * Checks how JSON text becomes C++ records and how records become text again. A struct's keys are
 * declared by ENGINE_JSON_RECORD or by two hand-written functions, and readRecord matches a reply
 * against them. Trouble takes one of two paths: text that is not a JSON object fails the whole
 * read with an error and no warning, while a value of the wrong kind leaves its field as it was
 * and logs a warning. That is why a LogCapture is set up before the reads whose warnings are
 * checked. Further tests cover parsing by shape, the writer and UTF-8 repair.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/record.h"
#include "tests/support/secrets.h"

namespace recordtest {

using engine::json::List;

// Tests build rows as {id, banner}, so the member order matters to them as well as the names.
struct Row {
    std::string id, banner;
    bool operator==(const Row&) const = default;
};
ENGINE_JSON_RECORD(Row, id, banner)

struct Setting {
    // Text even where a reply sends a number: 80 is read as "80".
    std::string dollar;
    int level = 0;
    bool operator==(const Setting&) const = default;
};
ENGINE_JSON_RECORD(Setting, dollar, level)

struct Sample {
    std::string message;
    int code = 0;
    std::int64_t big = 0;
    unsigned count = 0;
    float pay_amount = 0;
    double rate = 0;
    bool flag = false;
    // A List knows whether it was set, so an absent list differs from an empty one. The plain
    // vector below cannot tell the two apart: it is empty in both cases.
    List<Row> rows;
    std::vector<std::string> names;
    List<std::string> avatar;
    Setting setting;
    std::optional<Setting> extra;
    bool operator==(const Sample&) const = default;
};
// The order of the names here is the order in which the writer puts out the keys; reading accepts
// them in any order.
ENGINE_JSON_RECORD(Sample, message, code, big, count, pay_amount, rate, flag, rows, names, avatar, setting, extra)

// A key that is a C++ keyword, declared by hand.
struct Keyword {
    std::string new_;
    int code = 0;
};
// The pointer is never read. Its type selects the overload and lets argument-dependent lookup find
// the function in this namespace. Each field pairs a JSON key with a member, so the two names may
// differ.
constexpr auto engineJsonFields(const Keyword*) {
    return std::make_tuple(engine::json::field("new", &Keyword::new_), engine::json::field("code", &Keyword::code));
}
constexpr std::string_view engineJsonName(const Keyword*) { return "Keyword"; }

}  // namespace recordtest

namespace {

using recordtest::Row;
using recordtest::Sample;
using recordtest::Setting;

struct Case {
    const char* name;
    std::string json;
    std::function<void(const Sample&)> check;
    // The exact number of JSON warnings expected. Cases that leave it out therefore also assert
    // that the read logs none.
    std::size_t warnings = 0;
};

// Counts warning lines that start with the JSON prefix. Searching backwards from position 0 can
// match only at the start, so a line that has the prefix further in is not counted.
std::size_t jsonWarnings(const engine::LogCapture& capture) {
    std::size_t n = 0;
    for (const auto& line : capture.lines())
        if (line.level == engine::LogLevel::Warning && line.text.rfind("JSON: ", 0) == 0) ++n;
    return n;
}

// Integer fields take a whole number or a text holding one, within the range of the field.
// Anything else leaves the default and warns once: 12.5, 1e2 although it equals 100, true, an
// empty text, and 4000000000 for a 32-bit int. Nothing is rounded, wrapped or cut to fit. A null
// counts as an absent key and gives no warning.
TEST(JsonRecord, TableOfCases) {
    const std::vector<Case> cases = {
        {"empty object keeps every default", R"({})",
         [](const Sample& s) { EXPECT_EQ(s, Sample{}); }},
        {"exact names fill the fields", R"({"message":"ok","code":200})",
         [](const Sample& s) {
             EXPECT_EQ(s.message, "ok");
             EXPECT_EQ(s.code, 200);
         }},
        {"names are case-sensitive", R"({"Message":"no","CODE":5,"code ":6})",
         [](const Sample& s) { EXPECT_EQ(s, Sample{}); }},
        {"undeclared keys are ignored, whatever they hold",
         R"({"extra_key":{"a":[1,2,{"b":null}]},"code":1,"zzz":[[],{}],"x":true})",
         [](const Sample& s) {
             // Comparing with a whole record also proves that the unknown keys changed no other
             // field.
             Sample expected;
             expected.code = 1;
             EXPECT_EQ(s, expected);
         }},
        {"keys in another order than declared", R"({"setting":{"level":3},"code":9,"message":"m"})",
         [](const Sample& s) {
             EXPECT_EQ(s.code, 9);
             EXPECT_EQ(s.message, "m");
             EXPECT_EQ(s.setting.level, 3);
         }},
        {"a number for a text field keeps its literal", R"({"message":12.50})",
         [](const Sample& s) { EXPECT_EQ(s.message, "12.50"); }},
        {"exponent literal kept", R"({"message":1.5E+3})", [](const Sample& s) { EXPECT_EQ(s.message, "1.5E+3"); }},
        {"negative whole number literal kept", R"({"message":-42})",
         [](const Sample& s) { EXPECT_EQ(s.message, "-42"); }},
        {"a number beyond 64 bits keeps its digits", R"({"message":123456789012345678901234567890})",
         [](const Sample& s) { EXPECT_EQ(s.message, "123456789012345678901234567890"); }},
        {"true for a text field becomes its literal", R"({"message":true})",
         [](const Sample& s) { EXPECT_EQ(s.message, "true"); }},
        {"escapes and unicode decoded", R"({"message":"a\"b\\c\n\u00e9\ud83d\ude00"})",
         [](const Sample& s) { EXPECT_EQ(s.message, "a\"b\\c\n\xC3\xA9\xF0\x9F\x98\x80"); }},
        {"a numeric text for an integer", R"({"code":"200"})", [](const Sample& s) { EXPECT_EQ(s.code, 200); }},
        {"numeric text with blanks and a sign", R"({"code":" +7 ","big":"-5"})",
         [](const Sample& s) {
             // Blanks around the number and a leading plus are accepted inside a text, though
             // JSON's own number syntax has no plus sign.
             EXPECT_EQ(s.code, 7);
             EXPECT_EQ(s.big, -5);
         }},
        {"null leaves every kind of field at its default",
         R"({"message":null,"code":null,"rows":null,"setting":null,"extra":null,"pay_amount":null,"flag":null})",
         [](const Sample& s) { EXPECT_EQ(s, Sample{}); }},
        {"a text that is not a number for an integer", R"({"code":"abc","message":"kept"})",
         [](const Sample& s) {
             EXPECT_EQ(s.code, 0);
             // A bad value costs just its own field; the keys after it are still read.
             EXPECT_EQ(s.message, "kept");
         },
         1},
        {"an empty text for an integer", R"({"code":""})", [](const Sample& s) { EXPECT_EQ(s.code, 0); }, 1},
        {"a fraction for an integer", R"({"code":12.5})", [](const Sample& s) { EXPECT_EQ(s.code, 0); }, 1},
        {"a whole number written with an exponent for an integer", R"({"code":1e2})",
         [](const Sample& s) { EXPECT_EQ(s.code, 0); }, 1},
        {"true for an integer", R"({"code":true})", [](const Sample& s) { EXPECT_EQ(s.code, 0); }, 1},
        {"an integer beyond 32 bits", R"({"code":4000000000})", [](const Sample& s) { EXPECT_EQ(s.code, 0); }, 1},
        {"a numeric text beyond 32 bits", R"({"code":"-2147483649"})",
         [](const Sample& s) { EXPECT_EQ(s.code, 0); }, 1},
        {"the 32-bit limits themselves", R"({"code":-2147483648,"count":4294967295})",
         [](const Sample& s) {
             // The limits are included: -2147483648 fits, while the case above with -2147483649 is
             // refused.
             EXPECT_EQ(s.code, INT32_MIN);
             EXPECT_EQ(s.count, 4294967295u);
         }},
        {"64-bit integer exact", R"({"big":9007199254740993})",
         [](const Sample& s) { EXPECT_EQ(s.big, 9007199254740993LL); }},
        {"negative for an unsigned field", R"({"count":-1})", [](const Sample& s) { EXPECT_EQ(s.count, 0u); }, 1},
        {"a list for an integer and an object for a text", R"({"code":[200],"message":{"a":1}})",
         [](const Sample& s) { EXPECT_EQ(s, Sample{}); }, 2},
        {"single precision parsed through double", R"({"pay_amount":12.5,"rate":0.1})",
         [](const Sample& s) {
             // 12.5 has an exact binary form, so the float and the literal can be compared for
             // equality.
             EXPECT_EQ(s.pay_amount, 12.5f);
             EXPECT_EQ(s.rate, 0.1);
         }},
        {"a float narrowed from the double nearest the literal", R"({"pay_amount":0.1})",
         [](const Sample& s) { EXPECT_EQ(s.pay_amount, static_cast<float>(0.1)); }},
        {"numeric texts for float and double", R"({"pay_amount":" 2.25","rate":"-1e3"})",
         [](const Sample& s) {
             // Texts for float and double may have blanks and an exponent, but "12,5" and "inf"
             // are refused with a warning. A literal such as 1e39 fits a double but not a float,
             // and becomes infinity without a warning.
             EXPECT_EQ(s.pay_amount, 2.25f);
             EXPECT_EQ(s.rate, -1000.0);
         }},
        {"an integer for a float", R"({"pay_amount":3})", [](const Sample& s) { EXPECT_EQ(s.pay_amount, 3.0f); }},
        {"a float too large for single precision becomes infinity", R"({"pay_amount":1e39})",
         [](const Sample& s) { EXPECT_TRUE(std::isinf(s.pay_amount)); }},
        {"a float underflow reads as zero", R"({"rate":1e-400})", [](const Sample& s) { EXPECT_EQ(s.rate, 0.0); }},
        {"a text that is not a number for a float", R"({"pay_amount":"12,5"})",
         [](const Sample& s) { EXPECT_EQ(s.pay_amount, 0.0f); }, 1},
        {"texts like inf are not numbers", R"({"rate":"inf"})", [](const Sample& s) { EXPECT_EQ(s.rate, 0.0); }, 1},
        {"bool from true", R"({"flag":true})", [](const Sample& s) { EXPECT_TRUE(s.flag); }},
        {"bool from a non-zero number", R"({"flag":2})", [](const Sample& s) { EXPECT_TRUE(s.flag); }},
        {"bool from text in any case", R"({"flag":" True "})", [](const Sample& s) { EXPECT_TRUE(s.flag); }},
        {"bool from an unreadable text", R"({"flag":"yes"})", [](const Sample& s) { EXPECT_FALSE(s.flag); }, 1},
        {"an absent list stays absent", R"({"code":1})",
         [](const Sample& s) {
             // No key means no list at all, which callers can tell from a list that was sent
             // empty.
             EXPECT_FALSE(s.rows.has_value());
             EXPECT_FALSE(s.avatar.has_value());
         }},
        {"an empty list is present and empty", R"({"rows":[],"avatar":[]})",
         [](const Sample& s) {
             // ASSERT leaves the lambda here, so the dereference below never touches an unset
             // list.
             ASSERT_TRUE(s.rows.has_value());
             EXPECT_TRUE(s.rows->empty());
             ASSERT_TRUE(s.avatar.has_value());
             EXPECT_TRUE(s.avatar->empty());
         }},
        {"a list of records in order", R"({"rows":[{"id":"1","banner":"a.png"},{"id":2,"banner":"b.png","x":0}]})",
         [](const Sample& s) {
             ASSERT_TRUE(s.rows.has_value());
             ASSERT_EQ(s.rows->size(), 2u);
             EXPECT_EQ((*s.rows)[0], (Row{"1", "a.png"}));
             // The id was sent as the number 2 and arrives as text; the unknown key x is ignored
             // inside list elements too.
             EXPECT_EQ((*s.rows)[1], (Row{"2", "b.png"}));
         }},
        {"list elements that are not records are left out", R"({"rows":[{"id":"1"},null,5,{"id":"4"}]})",
         [](const Sample& s) {
             ASSERT_TRUE(s.rows.has_value());
             // Four elements were sent and two are kept. The null goes silently and the 5 gives
             // the one warning, so positions shift: the record with id 4 was at index 3 and ends
             // up at index 1.
             ASSERT_EQ(s.rows->size(), 2u);
             EXPECT_EQ((*s.rows)[0].id, "1");
             EXPECT_EQ((*s.rows)[1].id, "4");
         },
         1},
        {"a list of text with numbers and nulls", R"({"avatar":["a.png",7,null]})",
         [](const Sample& s) {
             ASSERT_TRUE(s.avatar.has_value());
             // In a list of text a null becomes an empty text and keeps its place, unlike a null
             // in a list of records.
             EXPECT_EQ(*s.avatar, (std::vector<std::string>{"a.png", "7", ""}));
         }},
        {"an object where a list belongs", R"({"rows":{"id":"1"},"names":"x"})",
         [](const Sample& s) {
             // The wrong kind leaves the List unset rather than empty. Two fields are wrong here,
             // hence two warnings.
             EXPECT_FALSE(s.rows.has_value());
             EXPECT_TRUE(s.names.empty());
         },
         2},
        {"a nested record, its unknown keys ignored", R"({"setting":{"dollar":80,"level":"2","other":{}}})",
         [](const Sample& s) { EXPECT_EQ(s.setting, (Setting{"80", 2})); }},
        {"a text where a nested record belongs", R"({"setting":"none"})",
         [](const Sample& s) { EXPECT_EQ(s.setting, Setting{}); }, 1},
        {"an optional record is set only when present", R"({"extra":{"level":1}})",
         [](const Sample& s) {
             // One key inside the object is enough to set the optional; the members it does not
             // mention keep their defaults.
             ASSERT_TRUE(s.extra.has_value());
             EXPECT_EQ(s.extra->level, 1);
         }},
        {"a repeated key: the last one wins", R"({"code":1,"code":2,"message":"a","message":"b"})",
         [](const Sample& s) {
             // A later value replaces an earlier one, but a bad value writes nothing: in the next
             // case 1 followed by "x" stays 1 and warns once.
             EXPECT_EQ(s.code, 2);
             EXPECT_EQ(s.message, "b");
         }},
        {"a repeated key whose last value is bad keeps the earlier one", R"({"code":1,"code":"x"})",
         [](const Sample& s) { EXPECT_EQ(s.code, 1); }, 1},
        {"invalid UTF-8 inside a text is replaced, not fatal", "{\"message\":\"a\xFF" "b\",\"code\":200}",
         [](const Sample& s) {
             // The byte FF becomes U+FFFD. The literals are split before the b because a hex
             // escape would otherwise take it as another digit.
             EXPECT_EQ(s.message, "a\xEF\xBF\xBD" "b");
             EXPECT_EQ(s.code, 200);
         }},
        {"a byte-order mark and surrounding blanks", "\xEF\xBB\xBF \n{\"code\":3}\r\n ",
         [](const Sample& s) { EXPECT_EQ(s.code, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the warnings of one case out of the count of the next.
        // It has to exist before the read that logs them.
        engine::LogCapture capture;
        const auto read = engine::json::readRecord<Sample>(c.json);
        // Stops the test instead of going on, since *read below needs a record.
        ASSERT_TRUE(read) << read.error;
        EXPECT_TRUE(read.error.empty());
        // An ASSERT that fails inside a check returns from the lambda alone, so the warnings are
        // still compared and the loop goes on.
        c.check(*read);
        EXPECT_EQ(jsonWarnings(capture), c.warnings);
    }
}

TEST(JsonRecord, TextsThatAreNotAJsonObjectFailTheRead) {
    // The NUL cases are built as std::string because a C string would end at that byte, and the
    // text before it would pass as complete JSON. Two cases are stricter than their neighbours
    // elsewhere: a lone surrogate fails the read although decodeJsonString replaces it, and 1e400
    // fails it although 1e-400 reads as zero.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"blanks", "  \n"},
        {"html error page", "<html><body>502 Bad Gateway</body></html>"},
        {"cut short", R"({"code":200,"message":"o)"},
        {"trailing garbage", R"({"code":200} x)"},
        {"two documents", R"({}{})"},
        {"single quotes", R"({'code':200})"},
        {"trailing comma", R"({"code":200,})"},
        {"comment", R"({"code":200 /* c */})"},
        {"a list at the top", R"([{"code":200}])"},
        {"a text at the top", R"("ok")"},
        {"null at the top", "null"},
        {"a number at the top", "200"},
        {"nested too deep", std::string(600, '[') + std::string(600, ']')},
        {"lone surrogate escape", R"({"message":"\ud800"})"},
        {"a number beyond double range", R"({"rate":1e400})"},
        {"a NUL byte after the value", std::string(R"({"code":1})") + '\0' + "<html>junk"},
        {"a NUL byte after blanks", std::string(R"({"code":1} )") + '\0'},
        {"a NUL byte inside a text", std::string(R"({"message":"a)") + '\0' + R"(b"})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        engine::LogCapture capture;
        const auto read = engine::json::readRecord<Sample>(text);
        EXPECT_FALSE(read);
        // The reason travels in the result and not in the log, so a failed read must set it and
        // must log no JSON warning.
        EXPECT_FALSE(read.error.empty());
        EXPECT_EQ(jsonWarnings(capture), 0u);
    }
}

TEST(JsonRecord, DeepButAllowedNestingInIgnoredKeysReads) {
    // The 500 lists sit under a key the record does not declare. Such a key is skipped, but its
    // nesting must still be read through to reach the code after it.
    const std::string deep = "{\"junk\":" + std::string(500, '[') + std::string(500, ']') + ",\"code\":7}";
    const auto read = engine::json::readRecord<Sample>(deep);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read->code, 7);
}

TEST(JsonRecord, ErrorsAndWarningsNeverQuoteTheReply) {
    const std::string secret = "tok_9f8e7d6c5b4a3921";
    engine::LogCapture capture;
    // The comma after the text is missing, so parsing fails right behind the secret, where an
    // error message would be most tempted to quote its surroundings.
    const auto broken = engine::json::readRecord<Sample>(R"({"message":")" + secret + R"(" "code":1})");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error.find(secret), std::string::npos);
    // Looks for the start of the secret as well, which catches a message that quotes a shortened
    // piece of it.
    EXPECT_EQ(broken.error.find("tok_"), std::string::npos);

    // This text is valid JSON with wrong kinds: the secret is once a text for an integer and once
    // inside an object where a text belongs. That gives two warnings, and neither may repeat the
    // value.
    const auto wrong = engine::json::readRecord<Sample>(R"({"code":")" + secret + R"(","rows":[{"id":{"t":")" + secret +
                                                         R"("}}]})");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(jsonWarnings(capture), 2u);
    testsupport::expectNoSecret(capture, secret);
}

TEST(JsonRecord, WarningNamesTheFieldByItsPath) {
    engine::LogCapture capture;
    const auto read = engine::json::readRecord<Sample>(R"({"rows":[{},{"banner":[1]}],"setting":{"level":"x"}})");
    ASSERT_TRUE(read);
    // The path starts with the record's name, and list elements are numbered from 0. The first row
    // is empty and valid, so the bad banner is in rows[1].
    EXPECT_TRUE(capture.contains("JSON: Sample.rows[1].banner: expected text, got a list; left at its default"));
    EXPECT_TRUE(capture.contains("JSON: Sample.setting.level: expected a whole number, got a text that is not a whole number"));
}

TEST(JsonRecord, WarningsOfOneFieldPathAreCountedIntoOneLine) {
    std::string rows = R"({"rows":[)";
    // Builds 5,5,5 and so on, with a comma before all but the first element.
    for (int i = 0; i < 1000; ++i) rows += i ? ",5" : "5";
    rows += R"(],"avatar":[[],[],{}],"code":"x"})";
    engine::LogCapture capture;
    const auto read = engine::json::readRecord<Sample>(rows);
    ASSERT_TRUE(read);
    // The list was sent, so it is set, but none of its elements was a record.
    EXPECT_TRUE(read->rows->empty());
    // 1004 bad values make four lines. Warnings are merged when path and message agree apart from
    // the list index, and the line shows the first index. The 1000 numbers in rows give one line,
    // the two lists in avatar another, the object in avatar a third because its kind differs, and
    // code the last.
    EXPECT_EQ(jsonWarnings(capture), 4u) << ::testing::PrintToString(capture.texts());
    EXPECT_TRUE(capture.contains("JSON: Sample.rows[0]: expected an object, got a whole number; left at its default "
                                 "(1000 times in this reply)"));
    // The count is written just for repeated warnings, so the search text stops inside the
    // bracket.
    EXPECT_TRUE(capture.contains("JSON: Sample.avatar[0]: expected text, got a list; left at its default (2 times"));
    EXPECT_TRUE(capture.contains("JSON: Sample.avatar[2]: expected text, got an object; left at its default"));
    EXPECT_TRUE(capture.contains("JSON: Sample.code:"));
}

TEST(JsonShapedParse, KeepsOnlyWhatTheRecordReads) {
    using ::testing::ElementsAre;
    std::vector<std::string> dropped;
    // Called for list elements that the parse leaves out because their kind does not fit the
    // record. It gets the path from the top of the text and the value itself.
    const engine::json::DroppedElement note = [&](const std::vector<engine::json::PathStep>& path,
                                                  const engine::json::Value& v) {
        std::string where;
        // A step with an empty key is a list index and any other is an object key, so the second
        // row comes out as .rows[1].
        for (const auto& step : path) where += step.key.empty() ? "[" + std::to_string(step.index) + "]" : "." + std::string(step.key);
        dropped.push_back(where + (v.kind == engine::json::Value::Kind::Array ? " list" : " scalar"));
    };
    // The shape tells the parser which keys and kinds Sample can use, so the rest is never stored
    // in the tree.
    const auto tree = engine::json::parse(
        R"({"junk":{"a":[1,2,{"b":3}]},"code":[1,2,3],"rows":[{"id":"1","x":[9]},7,[8],null,{"id":"4"}],"message":"m"})",
        nullptr, engine::json::detail::shapeOf<Sample>(), note);
    ASSERT_TRUE(tree);
    // Keys keep the order of the text, and items runs parallel to them: items[0] belongs to code
    // and items[1] to rows.
    EXPECT_THAT(tree->keys, ElementsAre("code", "rows", "message"));  // the unread key is left out
    EXPECT_TRUE(tree->items[0].items.empty());                       // a list where a number belongs: empty
    const auto& rows = tree->items[1].items;
    ASSERT_EQ(rows.size(), 2u);
    // The filter also works inside elements: x is gone from the first row.
    EXPECT_THAT(rows[0].keys, ElementsAre("id"));
    // The indices are those of the text, not of the shortened list, so a message can point at what
    // was really sent.
    EXPECT_THAT(dropped, ElementsAre(".rows[1] scalar", ".rows[2] list"));  // nulls go silently

    engine::LogCapture capture;
    // The same text read as a record must still warn about what the shaped parse leaves out: the
    // list sent for code and the two bad rows, with their original indices.
    const auto read = engine::json::readRecord<Sample>(
        R"({"junk":{"a":[1,2,{"b":3}]},"code":[1,2,3],"rows":[{"id":"1","x":[9]},7,[8],null,{"id":"4"}],"message":"m"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->code, 0);
    EXPECT_EQ(read->message, "m");
    ASSERT_EQ(read->rows->size(), 2u);
    EXPECT_EQ((*read->rows)[1].id, "4");
    EXPECT_TRUE(capture.contains("JSON: Sample.code: expected a whole number, got a list; left at its default"));
    EXPECT_TRUE(capture.contains("JSON: Sample.rows[1]: expected an object, got a whole number; left at its default"));
    EXPECT_TRUE(capture.contains("JSON: Sample.rows[2]: expected an object, got a list; left at its default"));
}

TEST(JsonRecord, HandDeclaredKeysAndTypeNames) {
    // Both spellings are sent. The declared key "new" fills the member; "new_" is just the C++
    // name and is ignored like any unknown key.
    const auto read = engine::json::readRecord<recordtest::Keyword>(R"({"new":"n","new_":"x","code":"5"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->new_, "n");
    EXPECT_EQ(read->code, 5);
    EXPECT_EQ(engine::json::recordName<recordtest::Keyword>(), "Keyword");
    EXPECT_EQ(engine::json::recordName<Sample>(), "Sample");
}

TEST(JsonRecord, ReadsFromAParsedValueToo) {
    const auto value = engine::json::parse(R"({"code":200,"message":12.0})");
    ASSERT_TRUE(value.has_value());
    const auto read = engine::json::readRecord<Sample>(*value);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->code, 200);
    // A parsed value still carries the literal of its number, so 12.0 does not turn into 12.
    EXPECT_EQ(read->message, "12.0");
    // items[0] is the number 200. A record can be read from an object alone, so this fails just as
    // a number at the top of a text does.
    EXPECT_FALSE(engine::json::readRecord<Sample>(value->items[0]));
}

TEST(JsonRecord, WriteThenReadGivesTheSameRecord) {
    Sample s;
    // Covers quotes, backslashes, control characters with and without a short escape, and a
    // two-byte character.
    s.message = "quote \" backslash \\ tab \t newline \n ctrl \x01 caf\xC3\xA9";
    s.code = -17;
    // The lowest 64-bit value is the edge case for code that negates first: its positive
    // counterpart does not fit the type.
    s.big = INT64_MIN;
    s.count = 4000000000u;
    // Neither 0.1f nor the third below is exact in binary. The comparison at the end is exact, so
    // the writer must put out enough digits to get the same bits back.
    s.pay_amount = 0.1f;
    s.rate = 1.0 / 3.0;
    s.flag = true;
    s.rows = std::vector<Row>{{"1", "a"}, {"", ""}};
    s.names = {"x", "y"};
    s.setting = {"80", 3};
    s.extra = Setting{"1", 1};
    const std::string text = engine::json::writeRecord(s);
    const auto back = engine::json::readRecord<Sample>(text);
    ASSERT_TRUE(back) << back.error;
    // avatar was never set, so this also shows that an absent list is still absent after the round
    // trip.
    EXPECT_EQ(*back, s);
}

TEST(JsonRecord, WriterLayout) {
    Sample s;
    s.code = 200;
    s.pay_amount = 12.5f;
    const std::string text = engine::json::writeRecord(s);
    // Defaults are written too, in declared order. An unset List or optional becomes null, while
    // the empty vector becomes [].
    EXPECT_EQ(text,
              R"({"message":"","code":200,"big":0,"count":0,"pay_amount":12.5,"rate":0,"flag":false,"rows":null,)"
              R"("names":[],"avatar":null,"setting":{"dollar":"","level":0},"extra":null})");
    s.pay_amount = std::numeric_limits<float>::infinity();
    // JSON has no infinity, so null stands in for it. Since null leaves a field at its default,
    // reading this text back would give 0.
    EXPECT_NE(engine::json::writeRecord(s).find(R"("pay_amount":null)"), std::string::npos);
}

TEST(JsonStringObject, KeepsInsertionOrderAndWritesEveryValueAsText) {
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"user_id", "12"}, {"token", "t\"k"}, {"game_id", "5"}, {"bet", "0"}, {"amount", "10.50"}};
    // Numbers are quoted like any other value, which keeps 10.50 as it was given.
    EXPECT_EQ(engine::json::writeStringObject(fields),
              R"({"user_id":"12","token":"t\"k","game_id":"5","bet":"0","amount":"10.50"})");
    EXPECT_EQ(engine::json::writeStringObject(std::vector<std::pair<std::string, std::string>>{}), "{}");
}

TEST(JsonStringObject, EscapesControlCharactersAndRepairsBadUtf8) {
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"a\nb", "line\r\n\x1f"}, {"name", "\xE0\xA4\xB9\xE0\xA4\xBF"}, {"bad", "x\xC3"}};
    const std::string text = engine::json::writeStringObject(fields);
    EXPECT_EQ(text, "{\"a\\nb\":\"line\\r\\n\\u001f\",\"name\":\"\xE0\xA4\xB9\xE0\xA4\xBF\",\"bad\":\"x\xEF\xBF\xBD\"}");
    EXPECT_TRUE(engine::json::parse(text).has_value());
}

TEST(JsonUtf8, RepairReplacesEachBadSequenceOnce) {
    EXPECT_TRUE(engine::json::isValidUtf8("plain \xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_FALSE(engine::json::isValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(engine::json::isValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(engine::json::isValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    // E2 82 is the start of a three-byte character, so its two bytes count as one bad sequence.
    EXPECT_EQ(engine::json::repairUtf8("a\xE2\x82" "b"), "a\xEF\xBF\xBD" "b");  // cut sequence: one mark
    // FF and FE can never begin a character, so each gets a mark of its own.
    EXPECT_EQ(engine::json::repairUtf8("\xFF\xFE"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
