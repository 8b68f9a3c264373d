/*
 * Holds the Base64, SHA-256 and UUID helpers to known outputs and to agreement among their own
 * entry points. Base64 is checked in both directions and for strict refusal of other spellings.
 * Hashing the same bytes whole, in pieces, from a file or from a stream must give one digest.
 * Random ids have no expected value, so they are judged by a form checker that is first tried on
 * two wrong ids.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/crypto/base64.h"
#include "engine/crypto/sha256.h"
#include "engine/crypto/uuid.h"

namespace {

using engine::crypto::base64Decode;
using engine::crypto::base64Encode;

// Built from a range, so zero bytes stay in the string.
std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Base64, StandardVectorsBothWays) {
    // One byte left over after the groups of three gives two padding signs, and two bytes give
    // one. The last entry states its length because it contains a zero byte that would otherwise
    // end it early.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00?", 4), "//4APw=="},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(base64Encode(plain), encoded);
        const auto decoded = base64Decode(encoded);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(text(*decoded), plain);
    }
    EXPECT_EQ(base64Encode(std::string_view("\x00\x00", 2)), "AAA=");
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<std::uint8_t> all;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    // The 768 bytes are cut at 765, 766, 767 and 768, which leaves 0, 1, 2 and 0 bytes after the
    // last group of three, so every padding case occurs.
    for (std::size_t cut = all.size() - 3; cut <= all.size(); ++cut) {
        const std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
        const std::string encoded = base64Encode(part);
        EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(base64Decode(encoded), part);
    }
}

TEST(Base64, RefusesAnythingButCanonicalPaddedText) {
    // Refusing leftover bits keeps one spelling per value: if they were ignored, Zg== and Zh==
    // would both decode to the single byte f.
    const std::vector<std::string> bad = {
        "Zg",        // unpadded
        "Zg=",       // short padding
        "Z===",      // too much padding
        "====",      // nothing but padding
        "Zm9v\n",    // line break
        "Zm 9v",     // blank
        "Zg==Zg==",  // padding in the middle
        "=Zg=",      // padding first
        "Zm=v",      // padding between digits
        "Zh==",      // non-zero bits after the last byte
        "Zm9=",      // likewise for two bytes
        "Zm9-",      // URL-safe alphabet
        "Zm9_",
        "Zm9\xC3\xA9",
    };
    for (const std::string& s : bad) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(base64Decode(s).has_value());
    }
}

std::string hexOf(std::string_view data) { return engine::crypto::toHexUpper(engine::crypto::sha256(data)); }

TEST(Sha256, KnownDigestsInUppercaseHex) {
    EXPECT_EQ(hexOf(""), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
    EXPECT_EQ(hexOf("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // These 56 bytes fit in one 64-byte block, but the end marker and the 8-byte length do not fit
    // behind them, so padding spills into a second block.
    EXPECT_EQ(hexOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1");
    EXPECT_EQ(engine::crypto::toHexLower(engine::crypto::sha256("abc")).substr(0, 8), "ba7816bf");
}

TEST(Sha256, PiecewiseEqualsWholeAndStartsOverAfterFinish) {
    engine::crypto::Sha256 hasher;
    const std::string block(1000, 'a');
    // This feeds a million letters in pieces of 1000. That is no multiple of 64, so a partial
    // block has to be carried from one update to the next.
    for (int i = 0; i < 1000; ++i) hasher.update(block);
    EXPECT_EQ(engine::crypto::toHexUpper(hasher.finish()),
              "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0");
    // The hasher is used again with no reset call; finish must have put it back to its starting
    // state.
    hasher.update("ab");
    hasher.update(std::string_view("c"));
    EXPECT_EQ(engine::crypto::toHexUpper(hasher.finish()), hexOf("abc"));
}

TEST(Sha256, FileAndStreamAgreeAcrossBufferBoundaries) {
    // The random part of the name keeps runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("sha_test_" + engine::crypto::newUuidV4());
    std::filesystem::create_directories(dir);
    // The sizes cover no data, exactly one full buffer, and two full buffers with a short read of
    // 5 bytes at the end.
    for (std::size_t size : {std::size_t{0}, engine::crypto::kSha256BufferSize, 2 * engine::crypto::kSha256BufferSize + 5}) {
        SCOPED_TRACE(size);
        std::string data(size, '\0');
        // Because 131 is odd, the pattern visits all 256 byte values, so a read that altered line
        // ends or stopped at zero would change the digest.
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131) & 0xFF);
        const auto path = dir / ("f" + std::to_string(size));
        // The temporary stream closes at the end of this statement, so the data is on file before
        // it is hashed.
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        const auto fromFile = engine::crypto::sha256File(path);
        std::ifstream in(path, std::ios::binary);
        const auto fromStream = engine::crypto::sha256Stream(in);
        ASSERT_TRUE(fromFile && fromStream);
        EXPECT_EQ(*fromFile, *fromStream);
        EXPECT_EQ(*fromFile, engine::crypto::sha256(data));
    }
    std::string error;
    EXPECT_FALSE(engine::crypto::sha256File(dir / "missing", &error).has_value());
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(engine::crypto::sha256File(dir).has_value());  // a folder is not a file
    std::filesystem::remove_all(dir);
}

// 8-4-4-4-12 lowercase hex, version digit 4, variant digit 8, 9, a or b.
bool standardForm(const std::string& id) {
    // The length is settled first, which makes the fixed positions read below valid.
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Position 14 opens the third group and holds the version; position 19 opens the fourth and
    // holds the variant.
    return id[14] == '4' && std::string_view("89ab").find(id[19]) != std::string_view::npos;
}

TEST(Uuid, VersionFourInTheStandardLowercaseForm) {
    // The checker must be able to say no, or the loop below would prove nothing.
    EXPECT_FALSE(standardForm("01234567-89ab-3def-8123-456789abcdef"));  // version 3
    EXPECT_FALSE(standardForm("01234567-89AB-4DEF-8123-456789ABCDEF"));  // upper case
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = engine::crypto::newUuidV4();
        ASSERT_EQ(id.size(), 36u);
        ASSERT_TRUE(standardForm(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(engine::crypto::randomBytes(0).size(), 0u);
    EXPECT_EQ(engine::crypto::randomBytes(33).size(), 33u);
}

}  // namespace
