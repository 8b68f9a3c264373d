#pragma once

// What number formatting, number parsing and composite formatting share inside engine/text.

#include <string>
#include <string_view>

#include "engine/text/format.h"

namespace engine::detail {

// Appends one value as `format` asks (standard or custom pattern), in culture `c`.
void appendValue(std::string& out, const FormatArg& arg, std::string_view format, const Culture& c);
// A format text for a log line: cut after 80 characters.
std::string shown(std::string_view format);

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace engine::detail
