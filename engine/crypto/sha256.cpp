/*
 * Computes SHA-256 through OpenSSL's EVP interface, in one call for a buffer or piece by piece
 * through a hasher. The file form checks and opens the path, then hands over to the stream form,
 * which feeds the hasher block by block. Hex output is separate and works on any bytes.
 */
#include "engine/crypto/sha256.h"

#include <openssl/evp.h>

#include <fstream>
#include <istream>
#include <stdexcept>
#include <vector>

namespace engine::crypto {

// Keeps the OpenSSL type out of the header. The destructor is defined in this file because
// unique_ptr needs the complete type to delete it.
struct Sha256::Context {
    EVP_MD_CTX* ctx = nullptr;
};

namespace {

// Serves both a new context and one already finalised, which finish() relies on.
void begin(EVP_MD_CTX* ctx) {
    if (EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 unavailable");
}

std::string toHex(std::span<const std::uint8_t> bytes, const char* digits) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so 0x0A becomes "0A" and leading zeros are kept.
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

}  // namespace

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    context_->ctx = EVP_MD_CTX_new();
    if (!context_->ctx) throw std::bad_alloc();
    begin(context_->ctx);
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_->ctx); }

void Sha256::update(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(context_->ctx, bytes.data(), bytes.size());
}

void Sha256::update(std::string_view bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(context_->ctx, bytes.data(), bytes.size());
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->ctx, digest.data(), &length);
    // A finalised context takes no more data until it is initialised again; this makes the hasher
    // reusable.
    begin(context_->ctx);
    return digest;
}

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 unavailable");
    return digest;
}

Sha256Digest sha256(std::string_view bytes) {
    return sha256(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<Sha256Digest> sha256Stream(std::istream& in) {
    Sha256 hasher;
    std::vector<char> buffer(kSha256BufferSize);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually falls short and sets the fail bit, yet its bytes count: 40000
        // bytes arrive as 32768 and then 7232.
        const std::streamsize got = in.gcount();
        if (got > 0) hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    // Reaching the end also sets fail, so only the bad bit is taken as a read error.
    if (in.bad()) return std::nullopt;
    return hasher.finish();
}

std::optional<Sha256Digest> sha256File(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing; directories
    // are turned away here too.
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "not a readable file: " + path.string();
        return std::nullopt;
    }
    // Binary mode prevents newline translation, which would change the digest on some platforms.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return std::nullopt;
    }
    auto digest = sha256Stream(in);
    if (!digest && error) *error = "read error in " + path.string();
    return digest;
}

std::string toHexUpper(std::span<const std::uint8_t> bytes) { return toHex(bytes, "0123456789ABCDEF"); }
std::string toHexLower(std::span<const std::uint8_t> bytes) { return toHex(bytes, "0123456789abcdef"); }

}  // namespace engine::crypto
