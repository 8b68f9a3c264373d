#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

// Standard base64 (A-Z a-z 0-9 + /) with "=" padding, no line breaks.
std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

// Decodes standard padded base64. Refuses (nullopt) anything else: other characters, white space,
// a length that is not a multiple of 4, misplaced padding, or padding bits that are not zero.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace engine::crypto
