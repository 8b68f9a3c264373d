/*
 * Encrypts and authenticates single store values with AES-256-GCM under one key kept in a file.
 * Both directions go through loadKey(), which reads the key on first use and keeps it in memory;
 * only sealing may create one. A sealed value is laid out as version byte, nonce, cipher text and
 * tag, and seal() and unseal() must agree on those offsets. Nothing here takes a lock although
 * loadKey() changes key_, so calls on one sealer must not overlap.
 */
#include "engine/store/sealed_value.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/core/log.h"

namespace engine {
namespace {

// First byte of every sealed value. unseal() refuses any other number, so a changed layout needs a
// new one, and values already saved with this one stay readable only while their layout is still
// handled.
constexpr unsigned char kVersion = 1;
constexpr std::size_t kKeySize = 32;
// GCM's default nonce length in OpenSSL, which is why no call sets the length; another size would
// need one.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

bool readAll(int fd, std::string& out) {
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
        // One byte too many already proves the length wrong, so an oversized file is not read to
        // its end.
        if (out.size() > kKeySize) return true;
    }
}

}  // namespace

bool ValueSealer::loadKey(bool create) {
    if (!key_.empty()) return true;
    int fd = ::open(keyFile_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno != ENOENT) {
        // The key is there but cannot be read now (out of descriptors, a link, no permission): a
        // new key would overwrite it and lose every sealed value.
        Log::error("Device store: cannot open the key file " + keyFile_.string() + " (" + std::strerror(errno) +
                   "); sealed values cannot be read or written");
        return false;
    }
    if (fd >= 0) {
        std::string key;
        const bool ok = readAll(fd, key);
        ::close(fd);
        if (ok && key.size() == kKeySize) {
            key_ = std::move(key);
            return true;
        }
        Log::error("Device store: the key file " + keyFile_.string() + " is unreadable; sealed values are lost");
        // After a read error the key on disk may still be good, so it is left in place. Without
        // `create` nothing on disk changes either.
        if (!ok || !create) return false;
        // A key of the wrong length opens nothing. Kept aside, it must not stop every later save:
        // a new key lets secrets be sealed (and the store saved) again.
        const std::filesystem::path aside = keyFile_.string() + ".damaged";
        // rename() replaces an earlier ".damaged" file, so only the latest one is kept.
        if (::rename(keyFile_.c_str(), aside.c_str()) != 0) {
            Log::error("Device store: cannot move the damaged key file aside (" + std::string(std::strerror(errno)) +
                       ")");
            return false;
        }
        Log::warning("Device store: moved the damaged key file to " + aside.string() + "; making a new key");
    }
    if (!create) return false;

    std::string key(kKeySize, '\0');
    if (RAND_bytes(bytes(key), static_cast<int>(key.size())) != 1) {
        Log::error("Device store: no random source for the key file");
        return false;
    }
    // Written under a temporary name and renamed, so a crash never leaves a short key file.
    const std::filesystem::path temp = keyFile_.string() + ".new";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The mode given to open() counts only when the file is new, so fchmod() also covers a
    // leftover temporary file. The data is synced before the final name exists, and a short write
    // counts as failure.
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 &&
              ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    // Linked into place rather than renamed: a key file that appeared meanwhile is never replaced.
    ok = ok && ::link(temp.c_str(), keyFile_.c_str()) == 0;
    // Saved at once, since unlink() may overwrite errno. When another process made the key file
    // first, link() fails and so does this call, but the next call loads that process's key.
    const int linkError = errno;
    ::unlink(temp.c_str());
    if (!ok) {
        Log::error("Device store: cannot write the key file " + keyFile_.string() + " (" + std::strerror(linkError) +
                   ")");
        return false;
    }
    // The new name is durable only once its folder is synced.
    const std::filesystem::path folder = keyFile_.has_parent_path() ? keyFile_.parent_path() : ".";
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        Log::warning("Device store: cannot sync the folder of the key file (" + std::string(std::strerror(errno)) + ")");
    if (dirFd >= 0) ::close(dirFd);
    // Cached only once the key file is in place, so no value is sealed under a key that was never
    // stored.
    key_ = std::move(key);
    return true;
}

std::optional<std::string> ValueSealer::seal(std::string_view storeKey, std::string_view plain) {
    if (!loadKey(true)) return std::nullopt;
    // The overhead is 1 + 12 + 16 = 29 bytes: a 5-byte text becomes 34. GCM needs no padding, so
    // the cipher text is as long as the plain text.
    std::string out(1 + kNonceSize + plain.size() + kTagSize, '\0');
    out[0] = static_cast<char>(kVersion);
    unsigned char* nonce = bytes(out) + 1;
    // A nonce must not repeat under the same key, or GCM loses its protection; each call draws a
    // new one, so sealing the same text twice gives different bytes.
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) return std::nullopt;

    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int tail = 0;
    // The order is fixed: key and nonce, then the store key as associated data (null output), then
    // the text; the tag exists only after the final step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key_), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(storeKey), static_cast<int>(storeKey.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nonce + kNonceSize, &len, bytes(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), nonce + kNonceSize + len, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            nonce + kNonceSize + plain.size()) != 1) {
        Log::error("Device store: sealing a value failed");
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> ValueSealer::unseal(std::string_view storeKey, std::string_view sealed) {
    // The length check also keeps the subtraction below from wrapping around; exactly 29 bytes
    // means an empty text.
    if (sealed.size() < 1 + kNonceSize + kTagSize || static_cast<unsigned char>(sealed[0]) != kVersion)
        return std::nullopt;
    // A newly made key could not open an existing value, so none is created here.
    if (!loadKey(false)) return std::nullopt;
    const unsigned char* nonce = bytes(sealed) + 1;
    const std::size_t size = sealed.size() - 1 - kNonceSize - kTagSize;
    std::string plain(size, '\0');
    std::string tag(sealed.substr(1 + kNonceSize + size));

    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int tail = 0;
    // The decrypted bytes are unverified until the final call has checked the tag, so they are
    // returned only after it succeeds. A wrong key, another store key or one changed byte all end
    // as the same empty result, without a log line.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key_), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(storeKey), static_cast<int>(storeKey.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, nonce + kNonceSize, static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + len, &tail) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace engine
