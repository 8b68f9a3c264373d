#pragma once

// What the calendar, date formatting and exact parsing share inside engine/text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::detail {

// Offset of the machine's time zone at a local wall time, in ticks (the later offset wins in a repeated hour).
std::int64_t localOffsetAtLocal(std::int64_t localTicks);
// `value` in decimal with at least `width` digits (the sign before them).
void appendPadded(std::string& out, std::int64_t value, int width);
// How many times the pattern letter at `at` repeats from there.
int repeatCount(std::string_view pattern, std::size_t at);
// Reads a quoted literal starting at the quote at i into `literal`; false when it never closes.
bool readQuoted(std::string_view pattern, std::size_t& i, std::string& literal);

}  // namespace engine::detail
