#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

// One parsed JSON value. Numbers keep their literal text, so a reply's "12.50" can reach a text field
// unchanged; objects keep their members in document order (duplicates included).
struct Value {
    enum class Kind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;               // String: the decoded text; Number: the literal as written
    std::vector<std::string> keys;  // Object: member names, parallel to items
    std::vector<Value> items;       // Array: elements; Object: member values

    // Number only: the literal has no fraction and no exponent.
    bool isWholeNumber() const;
    // Object only: the last member of that name, or nullptr.
    const Value* member(std::string_view name) const;
};

// Deepest nesting of arrays and objects a document may have; deeper input is refused rather than
// risking the stack on hostile replies.
inline constexpr std::size_t kMaxDepth = 512;

// Parses one JSON document (strict: one value, nothing but white space after it). Invalid UTF-8 is
// replaced by U+FFFD first, as the HTTP layer's text decoding would. On failure returns nothing and,
// when `error` is given, a reason that quotes nothing of the input.
std::optional<Value> parse(std::string_view text, std::string* error = nullptr);

// Appends `text` as a JSON string literal: quotes, backslash and control characters escaped,
// anything else as is; invalid UTF-8 becomes U+FFFD.
void appendString(std::string& out, std::string_view text);

// Returns `text` with every invalid UTF-8 sequence replaced by U+FFFD (unchanged when already valid).
std::string repairUtf8(std::string_view text);
// True when `text` is valid UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace engine::json
