#pragma once

// A scanner for JSON text kept as text: it checks a value's syntax, cuts an array into the exact
// texts of its elements and decodes string literals, without building a document. For wire formats
// that forward arguments as JSON text (Socket.IO events). Nesting is bounded so hostile input
// cannot exhaust the stack.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

enum class JsonKind { String, Number, Object, Array, True, False, Null };

struct JsonElement {
    JsonKind kind;
    std::string_view raw;  // the element's exact text (a string with its quotes)
};

// True when text is exactly one JSON value (whitespace around it allowed).
bool isJsonValue(std::string_view text);

// The elements of a JSON array, or nothing when text is not exactly one well-formed array.
std::optional<std::vector<JsonElement>> splitJsonArray(std::string_view text);

// The decoded contents of a JSON string literal (quotes included in raw); nothing when malformed.
std::optional<std::string> decodeJsonString(std::string_view raw);

// An element as handlers see it: a string decoded, anything else as its JSON text.
std::string elementText(const JsonElement& element);

// Appends text as a JSON string literal. False (nothing appended) when text is not valid UTF-8.
bool appendJsonString(std::string& out, std::string_view text);

}  // namespace engine::json
