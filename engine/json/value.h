#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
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

// What a reader takes from a document, so that a parse can leave the rest out: anything, a scalar,
// a record (only its known keys) or a list of one shape.
struct Shape {
    enum class Kind : std::uint8_t { Any, Scalar, Record, List };
    Kind kind = Kind::Any;
    const Shape* element = nullptr;                                 // List
    std::vector<std::pair<std::string_view, const Shape*>> fields;  // Record
    // The shape of a record's key; nullptr for a key the record does not read. `hint`: where to
    // look first (replies mostly list keys in the declared order); moved past the key found.
    const Shape* field(std::string_view key, std::size_t& hint) const;
};

// One step of the way down to a value: a record key, or a list position.
struct PathStep {
    std::string_view key;  // empty for a list position
    std::size_t index = 0;
};
// Told of each list element a shaped parse leaves out (one that is not an object where records
// belong): the steps down to it and the element (a scalar, or an empty container of its kind).
using DroppedElement = std::function<void(const std::vector<PathStep>& path, const Value& element)>;

// Parses keeping only what `shape` reads: a record's unknown keys are left out; where a scalar or
// a record belongs and a container of another kind comes, an empty container of that kind stands in
// (the reader can still say what came); a list of records leaves out the elements that are not
// objects, telling `dropped`. A reply of millions of unread values then costs little more than its text.
std::optional<Value> parse(std::string_view text, std::string* error, const Shape& shape,
                           const DroppedElement& dropped);

// Appends `text` as a JSON string literal: quotes, backslash and control characters escaped,
// anything else as is; invalid UTF-8 becomes U+FFFD.
void appendString(std::string& out, std::string_view text);

// Returns `text` with every invalid UTF-8 sequence replaced by U+FFFD (unchanged when already valid).
std::string repairUtf8(std::string_view text);
// True when `text` is valid UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace engine::json
