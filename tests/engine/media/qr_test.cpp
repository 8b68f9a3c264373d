/*
 * Checks the QR matrix against known capacities, against its fixed patterns and against symbols
 * built directly with qrcodegen, then checks how it is drawn into a texture. Matrix positions are
 * (row, column) counted from the top left and include the quiet zone, while qrcodegen uses (x, y)
 * without one. modulesOf and symbolOf bring both into the same flat order so they can be compared.
 * In the texture, matrix row 0 lies along the bottom edge.
 */
#include <gtest/gtest.h>

#include <qrcodegen.hpp>

#include <string>
#include <vector>

#include "engine/media/qr.h"

namespace {

using engine::QrErrorCorrection;

// The version must be the smallest one that holds the text at the level asked for. Eleven
// alphanumeric characters fit version 1 at Q, which holds 16, but not at H, which holds 10.
TEST(Qr, SmallestVersionAtTheAskedLevel) {
    struct Case {
        const char* name;
        std::string text;
        QrErrorCorrection level;
        int version;
    };
    const std::string tronAddress = "TQrZ9wBzDpDdKd1hxwuuFoWbgNuB9qYVDp";  // 34 characters, mixed case: bytes
    const std::string ethAddress = "0x" + std::string("71c7656ec7ab88b098defb751b7401b5f6d8976f");
    const std::vector<Case> cases = {
        {"alphanumeric fits version 1 at Q", "HELLO WORLD", QrErrorCorrection::Quartile, 1},
        {"the same text needs version 2 at H", "HELLO WORLD", QrErrorCorrection::High, 2},
        {"digits in numeric mode", "01234567", QrErrorCorrection::Medium, 1},
        {"34 bytes at Q: version 3 holds 32, version 4 holds 46", tronAddress, QrErrorCorrection::Quartile, 4},
        {"42 bytes at Q", ethAddress, QrErrorCorrection::Quartile, 4},
        {"one letter at L stays L in version 1", "A", QrErrorCorrection::Low, 1},
        {"empty text", "", QrErrorCorrection::Quartile, 1},
        {"largest byte payload of version 40 at L", std::string(2953, 'a'), QrErrorCorrection::Low, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto m = engine::makeQrMatrix(c.text, c.level, &error);
        ASSERT_TRUE(m) << error;
        EXPECT_EQ(m->version(), c.version);
        EXPECT_EQ(m->errorCorrection(), c.level);  // never raised, even where it would fit
        // A symbol has 4 * version + 17 modules per side, and the quiet zone adds 4 on each side:
        // version 4 gives 33 and 41.
        EXPECT_EQ(m->symbolSize(), 4 * c.version + 17);
        EXPECT_EQ(m->size(), 4 * c.version + 25);
    }
}

TEST(Qr, TooLongFails) {
    std::string error;
    // One byte more than the 2953 that version 40 holds at L, so no larger version is left to try.
    // The 1300 bytes below are likewise over the limit at H, and that call also shows that the
    // error argument is optional.
    EXPECT_FALSE(engine::makeQrMatrix(std::string(2954, 'a'), QrErrorCorrection::Low, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine::makeQrMatrix(std::string(1300, 'a'), QrErrorCorrection::High));
}

TEST(Qr, QuietZoneIsLightAndFinderPatternsSitInsideIt) {
    const auto m = engine::makeQrMatrix("TQrZ9wBzDpDdKd1hxwuuFoWbgNuB9qYVDp", QrErrorCorrection::Quartile);
    ASSERT_TRUE(m);
    const int n = m->size();
    const int q = engine::QrMatrix::kQuietZone;
    for (int i = 0; i < n; ++i) {
        // k counts inwards from the edge, so these four checks cover the left, right, top and
        // bottom strips, corners included.
        for (int k = 0; k < q; ++k) {
            EXPECT_FALSE(m->dark(k, i));
            EXPECT_FALSE(m->dark(n - 1 - k, i));
            EXPECT_FALSE(m->dark(i, k));
            EXPECT_FALSE(m->dark(i, n - 1 - k));
        }
    }
    // Finder patterns: a dark ring, a light ring, a dark 3x3 centre; top-left, top-right, bottom-left.
    for (auto [r0, c0] : {std::pair{q, q}, std::pair{q, n - q - 7}, std::pair{n - q - 7, q}}) {
        // A finder is 7 modules wide, so the far ones start at n - q - 7: with n = 41 that is 30,
        // covering 30 to 36, and the quiet zone takes 37 to 40.
        for (int i = 0; i < 7; ++i) {
            EXPECT_TRUE(m->dark(r0, c0 + i));
            EXPECT_TRUE(m->dark(r0 + 6, c0 + i));
            EXPECT_TRUE(m->dark(r0 + i, c0));
        }
        EXPECT_FALSE(m->dark(r0 + 1, c0 + 1));
        EXPECT_TRUE(m->dark(r0 + 3, c0 + 3));
    }
    // Positions outside the matrix read as light instead of failing.
    EXPECT_FALSE(m->dark(-1, 5));
    EXPECT_FALSE(m->dark(5, n));
}

// Flattens a symbol row by row. getModule takes the column first, unlike dark below.
std::vector<bool> modulesOf(const qrcodegen::QrCode& code) {
    std::vector<bool> out;
    for (int y = 0; y < code.getSize(); ++y)
        for (int x = 0; x < code.getSize(); ++x) out.push_back(code.getModule(x, y));
    return out;
}

// Adding the quiet zone to both indexes skips the border, which qrcodegen's own symbols do not
// have.
std::vector<bool> symbolOf(const engine::QrMatrix& m) {
    std::vector<bool> out;
    const int q = engine::QrMatrix::kQuietZone;
    for (int r = 0; r < m.symbolSize(); ++r)
        for (int c = 0; c < m.symbolSize(); ++c) out.push_back(m.dark(r + q, c + q));
    return out;
}

TEST(Qr, LatinTextTravelsAsIsoBytesOtherTextAsUtf8) {
    const auto cafe = engine::makeQrMatrix("caf\xC3\xA9", QrErrorCorrection::Medium);
    ASSERT_TRUE(cafe);
    // The accented letter is two bytes in UTF-8 but the single byte E9 in ISO 8859-1. The last
    // argument turns off qrcodegen's habit of raising the error correction level when there is
    // room; with it on, the symbols could differ. The mask of -1 lets the library choose.
    const auto latin = qrcodegen::QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes({'c', 'a', 'f', 0xE9})},
                                                         qrcodegen::QrCode::Ecc::MEDIUM, 1, 40, -1, false);
    EXPECT_EQ(symbolOf(*cafe), modulesOf(latin));

    // This letter has no ISO 8859-1 form, so the whole text must travel as its three UTF-8 bytes.
    const std::string hindi = "\xE0\xA4\xB9";
    const auto other = engine::makeQrMatrix(hindi, QrErrorCorrection::Medium);
    ASSERT_TRUE(other);
    const auto utf8 = qrcodegen::QrCode::encodeSegments(
        {qrcodegen::QrSegment::makeBytes(std::vector<std::uint8_t>(hindi.begin(), hindi.end()))},
        qrcodegen::QrCode::Ecc::MEDIUM, 1, 40, -1, false);
    EXPECT_EQ(symbolOf(*other), modulesOf(utf8));
}

TEST(Qr, TextureMapsModuleRowsUpFromTheBottomEdge) {
    const auto m = engine::makeQrMatrix("0x71c7656ec7ab88b098defb751b7401b5f6d8976f", QrErrorCorrection::Quartile);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->version(), 4);
    const int ppm = 20;
    const engine::Texture2D t = engine::qrToTexture(*m, ppm);
    // 41 modules of 20 pixels each, quiet zone included.
    EXPECT_EQ(t.width(), 820);
    EXPECT_EQ(t.height(), 820);
    const engine::Color32 black{0, 0, 0, 255}, white{255, 255, 255, 255};
    for (int row = 0; row < m->size(); ++row) {
        for (int column = 0; column < m->size(); ++column) {
            const engine::Color32 want = m->dark(row, column) ? black : white;
            // Both corners of the module's 20 x 20 block.
            ASSERT_EQ(t.pixel(column * ppm, row * ppm), want) << row << "," << column;
            ASSERT_EQ(t.pixel(column * ppm + ppm - 1, row * ppm + ppm - 1), want) << row << "," << column;
        }
    }
    // The top-left finder's top edge (matrix row 4) is drawn 80 pixel rows above the bottom edge.
    EXPECT_EQ(t.pixel(85, 85), black);
    EXPECT_EQ(t.pixel(85, 820 - 85), black);  // the bottom-left finder drawn near the top
    // Zero pixels per module leaves nothing to draw and gives an empty texture.
    EXPECT_TRUE(engine::qrToTexture(*m, 0).empty());
    EXPECT_EQ(engine::qrToTexture(*m, 1).width(), 41);
}

// The mask is picked automatically, so this also shows that the choice depends on the input alone.
TEST(Qr, SameTextSameMatrix) {
    const auto a = engine::makeQrMatrix("TQrZ9wBzDpDdKd1hxwuuFoWbgNuB9qYVDp", QrErrorCorrection::Quartile);
    const auto b = engine::makeQrMatrix("TQrZ9wBzDpDdKd1hxwuuFoWbgNuB9qYVDp", QrErrorCorrection::Quartile);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(symbolOf(*a), symbolOf(*b));
    EXPECT_EQ(a->mask(), b->mask());
}

}  // namespace
