#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::crypto {

// `count` bytes from the operating system's cryptographic generator (throws std::runtime_error if it fails).
std::vector<std::uint8_t> randomBytes(std::size_t count);

// A random (version 4) UUID in its 36-character form: lowercase hex digits grouped 8-4-4-4-12.
std::string newUuidV4();

}  // namespace engine::crypto
