#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 of a byte buffer or text.
Sha256Digest sha256(std::span<const std::uint8_t> bytes);
Sha256Digest sha256(std::string_view bytes);

// SHA-256 computed piece by piece (streams and files).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view bytes);
    // The digest of everything fed so far; the hasher then starts over empty.
    Sha256Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// Size of the blocks the stream and file forms read.
inline constexpr std::size_t kSha256BufferSize = 32768;

// SHA-256 of everything left in the stream, read in 32768-byte blocks; nullopt on a read error.
std::optional<Sha256Digest> sha256Stream(std::istream& in);
// SHA-256 of a file's bytes; nullopt (and a reason in `error`) when it cannot be read.
std::optional<Sha256Digest> sha256File(const std::filesystem::path& path, std::string* error = nullptr);

// Hexadecimal text of bytes without separators: "0A1B..." / "0a1b...".
std::string toHexUpper(std::span<const std::uint8_t> bytes);
std::string toHexLower(std::span<const std::uint8_t> bytes);

}  // namespace engine::crypto
