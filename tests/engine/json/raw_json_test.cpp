/*
 * Checks the low-level text helpers: strict UTF-8, whole-text JSON validation and string decoding.
 */
#include "engine/json/raw_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/json/value.h"

namespace {

using namespace engine::json;

TEST(RawJson, Utf8AndJsonChecks) {
    EXPECT_TRUE(isValidUtf8("plain ü 🂡"));
    // In order: a continuation byte with no lead, a lead byte with nothing after it, an overlong
    // slash, a surrogate, a code point above U+10FFFF and an overlong slash in three bytes.
    for (const std::string& bad : {std::string("\x80"), std::string("\xC3"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
                                  std::string("\xF4\x90\x80\x80"), std::string("\xE0\x80\xAF")})
        EXPECT_FALSE(isValidUtf8(bad));
    EXPECT_TRUE(isJsonValue(" 12 "));
    EXPECT_TRUE(isJsonValue(R"({"a":[1,2,{"b":null}]})"));
    EXPECT_FALSE(isJsonValue(""));
    EXPECT_FALSE(isJsonValue("1 2"));
    EXPECT_FALSE(isJsonValue("{'a':1}"));
    EXPECT_FALSE(isJsonValue(R"({"a":1,})"));
    // Lone surrogates have no UTF-8 form: they become the replacement character.
    EXPECT_EQ(decodeJsonString(R"("\ud800x")"), std::optional<std::string>("\xEF\xBF\xBDx"));
    // A low surrogate with no high one before it is replaced in the same way.
    EXPECT_EQ(decodeJsonString(R"("\udc00")"), std::optional<std::string>("\xEF\xBF\xBD"));
}

}  // namespace
