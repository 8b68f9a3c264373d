/*
 * Breaks text into lines and strips single characters, handing back new strings and leaving the
 * input untouched.
 */
#include "slot/toolkit/string_ext.h"

namespace Spinwell {

std::vector<std::string> StringExtension::GetLines(std::string_view text, bool removeEmpty) {
    std::vector<std::string> out;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        if (!removeEmpty || end > start) out.emplace_back(text.substr(start, end - start));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        take(i);
        // A "\r\n" pair is one break: "a\r\nb" gives "a" and "b", with no empty piece between
        // them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // The piece after the last break has no break of its own to close it, so "a\n" ends with an
    // empty piece here unless removeEmpty is set.
    take(text.size());
    return out;
}

std::vector<std::string> StringExtension::GetLines(std::string_view text) {
    std::vector<std::string> out = GetLines(text, false);
    // A reader sees no line after the last break, and none at all in an empty text.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

std::string StringExtension::RemoveChar(std::string_view text, char c) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (ch != c) out += ch;
    return out;
}

}  // namespace Spinwell
