/*
 * Follows image bytes through format sniffing, the header probe and decoding into a Texture2D, and
 * back out as PNG, then covers the texture's own pixel access. Valid files come from the engine's
 * encoder or from stb, while the oversized ones are assembled by hand so that a header can claim a
 * size with no pixels behind it. Files store their top row first, whereas row 0 of a texture is
 * its bottom row, so decoding flips the rows and encoding flips them back.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/image_codec.h"
#include "engine/media/texture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Write callback for stb, which may hand over a file in several pieces; each one is therefore
// appended. The context is the Bytes object passed to the stb call.
void appendTo(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// The CRC-32 that PNG chunks carry, computed bit by bit: it starts from all ones and is
// complemented at the end.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // The subtraction yields all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG integers are big-endian, so the highest byte goes first: 70000 is written as 00 01 11 70.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A PNG whose header claims width x height, followed by a tiny (wrong) data chunk.
Bytes pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The chunk type sits in the same buffer as the data because the checksum covers both. The
    // length field is outside it and is written separately.
    Bytes chunk = {'I', 'H', 'D', 'R'};
    put32(chunk, width);
    put32(chunk, height);
    // Eight bits per channel, RGBA, the standard compression and filter methods, no interlacing.
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    // The length counts the data only: 4 bytes of width, 4 of height and the 5 above, without the
    // 4 of the type.
    put32(out, 13);
    out.insert(out.end(), chunk.begin(), chunk.end());
    put32(out, crc32(chunk.data(), chunk.size()));
    Bytes idat = {'I', 'D', 'A', 'T', 0x78, 0x9C, 0x03, 0x00};
    put32(out, 4);
    out.insert(out.end(), idat.begin(), idat.end());
    put32(out, crc32(idat.data(), idat.size()));
    return out;
}

// A baseline JPEG start whose frame header claims width x height.
Bytes jpegHeaderClaiming(std::uint16_t width, std::uint16_t height) {
    // Start of image, then a baseline frame header of 17 bytes (0x0011) with 8-bit samples. The 17
    // bytes include the length field itself: 2 + 1 + 2 + 2 + 1 + 3 * 3.
    Bytes out = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08};
    // JPEG puts the height before the width, in 16 bits each. A side can be 65535 at most, which
    // is why the JPEG case below claims 60000 and not 70000.
    out.push_back(static_cast<std::uint8_t>(height >> 8));
    out.push_back(static_cast<std::uint8_t>(height));
    out.push_back(static_cast<std::uint8_t>(width >> 8));
    out.push_back(static_cast<std::uint8_t>(width));
    out.insert(out.end(), {3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    // Filler after the header, with no scan in it: the size can be read but there is no picture to
    // decode.
    out.insert(out.end(), 64, 0);
    return out;
}

// Builds tightly packed, opaque RGBA rows, the layout encodePngRows is given here.
Bytes solidRows(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bytes rows;
    for (int i = 0; i < w * h; ++i) rows.insert(rows.end(), {r, g, b, 255});
    return rows;
}

Bytes pngFileOf(const Bytes& rows, int w, int h) { return engine::encodePngRows(rows.data(), w, h); }

// Gives each channel its own formula, so swapped axes, channels or rows show up as wrong pixels.
// In larger textures the casts wrap: at x = 7 red is 280, stored as 24.
engine::Texture2D patterned(int w, int h) {
    engine::Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.setPixel(x, y, engine::Color32{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                                             static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x * 10)});
    return t;
}

TEST(Image, PngRoundTripKeepsEveryPixelAndTheSize) {
    const engine::Texture2D original = patterned(5, 3);
    const Bytes png = original.encodeToPng();
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(engine::sniffImageFormat(png), engine::ImageFormat::Png);
    std::string error;
    const auto decoded = engine::decodeImage(png, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width(), 5);
    EXPECT_EQ(decoded->height(), 3);
    // The form with four iterators also compares the lengths, so a missing or extra pixel fails
    // too.
    EXPECT_TRUE(std::equal(decoded->pixels().begin(), decoded->pixels().end(), original.pixels().begin(),
                           original.pixels().end()));
}

TEST(Image, TheFilesTopRowBecomesTheTexturesTopRow) {
    const int w = 2, h = 3;
    Bytes rows = solidRows(w, h, 0, 0, 255);
    // Recolours only the first row of the buffer from blue to red. A pixel takes 4 bytes, with red
    // at offset 0 and blue at offset 2.
    for (int x = 0; x < w; ++x) rows[static_cast<std::size_t>(x) * 4] = 255, rows[static_cast<std::size_t>(x) * 4 + 2] = 0;
    const auto decoded = engine::decodeImage(pngFileOf(rows, w, h));
    ASSERT_TRUE(decoded);
    // The file's first row must land at y = h - 1 = 2, and the blue rows below it must reach y =
    // 0.
    EXPECT_EQ(decoded->pixel(0, h - 1), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(decoded->pixel(1, 0), (engine::Color32{0, 0, 255, 255}));
}

TEST(Image, JpegDecodes) {
    const int w = 16, h = 8;
    const Bytes rows = solidRows(w, h, 200, 40, 40);
    Bytes jpeg;
    ASSERT_TRUE(stbi_write_jpg_to_func(&appendTo, &jpeg, w, h, 4, rows.data(), 95));
    EXPECT_EQ(engine::sniffImageFormat(jpeg), engine::ImageFormat::Jpeg);
    std::string error;
    const auto decoded = engine::decodeImage(jpeg, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width(), w);
    EXPECT_EQ(decoded->height(), h);
    const engine::Color32 c = decoded->pixel(8, 4);
    // JPEG is lossy, so the colour is checked within 6 steps. The format carries no alpha, and
    // decoding fills in 255.
    EXPECT_NEAR(c.r, 200, 6);
    EXPECT_NEAR(c.g, 40, 6);
    EXPECT_EQ(c.a, 255);
}

// The sizes separate the two bounds: 20000 x 1 has few pixels and can fail only by its side, while
// 9000 x 9000 is meant to fail by its 81,000,000 pixels. 70000 x 70000 is 4,900,000,000, more than
// 32 bits hold, so the product needs a wider type.
TEST(Image, OversizedHeadersAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        Bytes bytes;
        int width, height;
    };
    const std::vector<Case> cases = {
        {"png 70000 x 70000", pngHeaderClaiming(70000, 70000), 70000, 70000},
        {"png 20000 x 1 (one side over)", pngHeaderClaiming(20000, 1), 20000, 1},
        {"png 9000 x 9000 (pixel count over)", pngHeaderClaiming(9000, 9000), 9000, 9000},
        {"jpeg 60000 x 60000", jpegHeaderClaiming(60000, 60000), 60000, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string probeError;
        // Probing reports the claimed size even when it is far over the decoding bound; refusing
        // is left to decodeImage.
        const auto info = engine::probeImage(c.bytes, &probeError);
        ASSERT_TRUE(info) << probeError;
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
        std::string error;
        EXPECT_FALSE(engine::decodeImage(c.bytes, &error));
        // Decoding these would fail as corrupt data; the bound answers first.
        EXPECT_NE(error.find("over the decoding bound"), std::string::npos) << error;
    }
}

TEST(Image, CallerLimitsApplyAtTheBoundary) {
    const Bytes png = pngFileOf(solidRows(64, 64, 1, 2, 3), 64, 64);
    // The limits are the longest side and the pixel count, and both are inclusive: 64 * 64 = 4096
    // passes. The next two calls each lower one limit by a single step while the other stays
    // generous.
    EXPECT_TRUE(engine::decodeImage(png, nullptr, {64, 4096}));
    EXPECT_FALSE(engine::decodeImage(png, nullptr, {63, 1u << 20}));
    EXPECT_FALSE(engine::decodeImage(png, nullptr, {1024, 4095}));
}

TEST(Image, CorruptAndForeignDataIsRefused) {
    const Bytes good = patterned(40, 40).encodeToPng();
    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    Bytes garbage = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 100; ++i) garbage.push_back(static_cast<std::uint8_t>(i * 37));
    Bytes flipped = good;
    // Damage starts at byte 60, past the 8-byte signature and the 25-byte header chunk, so the
    // file still looks like a PNG of a sane size and the fault has to be found in what follows.
    for (std::size_t i = 60; i < flipped.size() - 20; i += 7) flipped[i] ^= 0x5A;
    const std::string gif = "GIF89a\x01\x00\x01\x00\x80\x00\x00";
    const std::string bmp = "BM\x3A\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00";
    struct Case {
        const char* name;
        Bytes bytes;
        const char* why;
    };
    // The first four are turned away by the format check. The others begin like a real PNG or
    // JPEG, so they get past it and must fail later, in the decoder.
    const std::vector<Case> cases = {
        {"empty", {}, "not a PNG or JPEG"},
        {"gif", Bytes(gif.begin(), gif.end()), "not a PNG or JPEG"},
        {"bmp", Bytes(bmp.begin(), bmp.end()), "not a PNG or JPEG"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG"},
        {"png signature then garbage", garbage, ""},
        {"truncated png", truncated, ""},
        {"png with flipped bytes", flipped, ""},
        {"jpeg header without data", jpegHeaderClaiming(16, 16), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::decodeImage(c.bytes, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(Texture, FailedLoadLeavesTheTextureAsItWas) {
    engine::Texture2D t = patterned(2, 2);
    t.name = "avatar";
    // A copy, because the texture's own pixels are what a failed load might overwrite.
    const std::vector<engine::Color32> before(t.pixels().begin(), t.pixels().end());
    std::string error;
    const Bytes junk = {1, 2, 3};
    EXPECT_FALSE(t.loadImage(junk, &error));
    EXPECT_EQ(t.width(), 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), t.pixels().begin(), t.pixels().end()));
    // A successful load replaces the size along with the pixels but leaves the name alone.
    EXPECT_TRUE(t.loadImage(patterned(7, 4).encodeToPng()));
    EXPECT_EQ(t.width(), 7);
    EXPECT_EQ(t.height(), 4);
    EXPECT_EQ(t.name, "avatar");
}

TEST(Texture, PixelAccessEdges) {
    engine::Texture2D t(3, 2);
    EXPECT_EQ(t.pixel(1, 1), engine::Color32(0, 0, 0, 0));
    t.setPixel(2, 1, engine::Color32{9, 9, 9, 9});
    t.setPixel(3, 0, engine::Color32{1, 1, 1, 1});   // outside: ignored
    t.setPixel(-1, 0, engine::Color32{1, 1, 1, 1});
    EXPECT_EQ(t.pixel(2, 1), (engine::Color32{9, 9, 9, 9}));
    EXPECT_EQ(t.pixel(50, 50), (engine::Color32{9, 9, 9, 9}));  // clamped to the corner
    EXPECT_EQ(t.pixel(0, 0), engine::Color32(0, 0, 0, 0));
    // A 3 x 2 texture takes exactly 6 pixels. With 5 the call is refused as a whole, and nothing
    // is copied.
    EXPECT_FALSE(t.setPixels(std::vector<engine::Color32>(5)));
    EXPECT_EQ(t.pixel(2, 1), (engine::Color32{9, 9, 9, 9}));  // unchanged
    EXPECT_TRUE(t.setPixels(std::vector<engine::Color32>(6, engine::Color32{4, 4, 4, 4})));
    // The float overload converts as Color32 does: 0.5 * 255 = 127.5 rounds to the even 128, and
    // -1 and 2 are clamped to 0 and 255.
    t.setPixel(0, 0, engine::Color{0.5f, -1.0f, 2.0f, 1.0f});
    EXPECT_EQ(t.pixel(0, 0), (engine::Color32{128, 0, 255, 255}));
    EXPECT_FLOAT_EQ(t.pixelColor(0, 0).r, 128 / 255.0f);
    t.apply();
    // Setting pixels does not count by itself; only the explicit apply does.
    EXPECT_EQ(t.applyCount(), 1);

    const engine::Texture2D none(0, 5);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.width(), 0);
    // An empty texture has no corner to clamp to, so reading it gives transparent black.
    EXPECT_EQ(none.pixel(0, 0), engine::Color32(0, 0, 0, 0));
    EXPECT_TRUE(none.encodeToPng().empty());
}

}  // namespace
