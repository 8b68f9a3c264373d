// The crypto order's QR picture: level Q, smallest version, quiet zone, 20 pixels per module, drawn
// with matrix row 0 at the top so that a real QR reader decodes it back to the address.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/media/qr.h"
#include "tests/support/store_fixture.h"
#include "wallet/crypto.h"

namespace {

using Quillnet::QRCodeHelper;

std::string runReader(const std::string& file) {
    const std::string command = "zbarimg --raw -q '" + file + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return "";
    std::string out;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) out += buffer.data();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(QrCode, ThePictureHasTwentyPixelsPerModuleWithRowZeroAlongTheTop) {
    auto matrix = engine::makeQrMatrix("TSandbox00000000000000000000000006", engine::QrErrorCorrection::Quartile);
    ASSERT_TRUE(matrix);
    EXPECT_EQ(matrix->errorCorrection(), engine::QrErrorCorrection::Quartile);
    auto texture = QRCodeHelper::GetQRCodeAsTexture2D(*matrix, QRCodeHelper::kPixelsPerModule);
    const int side = (4 * matrix->version() + 25) * 20;
    ASSERT_EQ(texture->width(), side);
    ASSERT_EQ(texture->height(), side);
    EXPECT_EQ(texture->applyCount(), 1);
    const engine::Color32 black(0, 0, 0, 255), white(255, 255, 255, 255);
    // Texture rows count up from the bottom: the top pixel row shows matrix row 0.
    for (int y = 0; y < side; y += 7)
        for (int x = 0; x < side; x += 7) {
            const int row = (side - 1 - y) / 20, column = x / 20;
            ASSERT_EQ(texture->pixel(x, y), matrix->dark(row, column) ? black : white) << x << "," << y;
        }
    // The quiet zone is light; the finders' outer corners (top left, top right, bottom left) are dark.
    EXPECT_EQ(texture->pixel(0, side - 1), white);
    EXPECT_EQ(texture->pixel(4 * 20, side - 1 - 4 * 20), black);
    EXPECT_EQ(texture->pixel(side - 1 - 4 * 20, side - 1 - 4 * 20), black);
    EXPECT_EQ(texture->pixel(4 * 20, 4 * 20), black);
    // Seven modules in from the top-left corner is the finder's light separator.
    EXPECT_EQ(texture->pixel((4 + 7) * 20, side - 1 - 4 * 20), white);
}

TEST(QrCode, AVersionFourSymbolIsEightHundredTwentyPixels) {
    // 40 bytes need version 4 at level Q (version 3 holds 32).
    auto matrix = engine::makeQrMatrix("bc1qsandbox0000000000000000000000000000x", engine::QrErrorCorrection::Quartile);
    ASSERT_TRUE(matrix);
    ASSERT_EQ(matrix->version(), 4);
    EXPECT_EQ(QRCodeHelper::GetQRCodeAsTexture2D(*matrix, 20)->width(), 820);
}

TEST(QrCode, ThePictureWrittenAsPngDecodesBackToTheAddressWithARealReader) {
    testsupport::TempFolder folder;
    for (const std::string address : {"TSandbox00000000000000000000000006", "0x5f2A9c00000000000000000000000000000000aB",
                                      "bc1qsandbox0000000000000000000000000000x"}) {
        auto matrix = engine::makeQrMatrix(address, engine::QrErrorCorrection::Quartile);
        ASSERT_TRUE(matrix);
        auto png = QRCodeHelper::GetQRCodeAsTexture2D(*matrix, 20)->encodeToPng();
        const std::string file = (folder.path() / "qr.png").string();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));
        EXPECT_EQ(runReader(file), address);
    }
}

}  // namespace
