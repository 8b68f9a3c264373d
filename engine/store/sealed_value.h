#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Seals secret store values (session tokens) with AES-256-GCM, so they never sit in the store file
// in the clear. The key is 32 random bytes in its own owner-only file beside the store; the value's
// store key is bound in as associated data, so a sealed value cannot be moved to another key.
class ValueSealer {
public:
    explicit ValueSealer(std::filesystem::path keyFile) : keyFile_(std::move(keyFile)) {}

    // Sealed bytes (version, nonce, cipher text, tag); nothing when no key can be had (logged).
    std::optional<std::string> seal(std::string_view storeKey, std::string_view plain);
    // The plain text; nothing when the bytes were not sealed by this key for this store key.
    std::optional<std::string> unseal(std::string_view storeKey, std::string_view sealed);

    const std::filesystem::path& keyFile() const { return keyFile_; }

private:
    bool loadKey(bool create);

    std::filesystem::path keyFile_;
    std::string key_;  // empty until loaded
};

}  // namespace engine
