/*
 * Encodes text as a QR module matrix with the qrcodegen library and paints such a matrix into a
 * texture. Text is first turned into a single segment of the most compact mode that can hold it,
 * then encoded, then copied into a matrix with a light border around the symbol. Library
 * exceptions stop at makeQrMatrix, which reports them as an empty result.
 */
#include "engine/media/qr.h"

#include <qrcodegen.hpp>

namespace engine {

namespace {

qrcodegen::QrCode::Ecc toLibrary(QrErrorCorrection level) {
    switch (level) {
        case QrErrorCorrection::Low: return qrcodegen::QrCode::Ecc::LOW;
        case QrErrorCorrection::Medium: return qrcodegen::QrCode::Ecc::MEDIUM;
        case QrErrorCorrection::Quartile: return qrcodegen::QrCode::Ecc::QUARTILE;
        case QrErrorCorrection::High: return qrcodegen::QrCode::Ecc::HIGH;
    }
    // Reached just for a value outside the enumerators.
    return qrcodegen::QrCode::Ecc::LOW;
}

// UTF-8 to ISO-8859-1 when every code point is below 256; false for other text or invalid UTF-8.
bool toLatin1(std::string_view text, std::vector<std::uint8_t>& out) {
    // On failure out holds the part converted so far, so the caller must replace it.
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Lead bytes C2 and C3 cover exactly U+0080 to U+00FF. For C3 A9, the low bits 3
            // shifted by 6 give C0, and A9 contributes 29, making E9.
            out.push_back(static_cast<std::uint8_t>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F)));
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

std::vector<qrcodegen::QrSegment> segmentsFor(std::string_view text) {
    const std::string zeroTerminated(text);
    // The library's numeric and alphanumeric functions take C strings, so an embedded NUL would
    // silently cut the text; such text goes to byte mode.
    const bool hasNul = zeroTerminated.find('\0') != std::string::npos;
    if (text.empty()) return {};
    // Numeric is tried first because digits also count as alphanumeric but pack tighter this way.
    if (!hasNul && qrcodegen::QrSegment::isNumeric(zeroTerminated.c_str()))
        return {qrcodegen::QrSegment::makeNumeric(zeroTerminated.c_str())};
    if (!hasNul && qrcodegen::QrSegment::isAlphanumeric(zeroTerminated.c_str()))
        return {qrcodegen::QrSegment::makeAlphanumeric(zeroTerminated.c_str())};
    std::vector<std::uint8_t> bytes;
    if (!toLatin1(text, bytes)) bytes.assign(text.begin(), text.end());
    return {qrcodegen::QrSegment::makeBytes(bytes)};
}

}  // namespace

bool QrMatrix::dark(int row, int column) const {
    const int n = size();
    // Callers may probe beyond the border without checking the range.
    if (row < 0 || column < 0 || row >= n || column >= n) return false;
    return modules_[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) + static_cast<std::size_t>(column)] != 0;
}

std::optional<QrMatrix> makeQrMatrix(std::string_view text, QrErrorCorrection level, std::string* error) {
    try {
        // The -1 lets the library choose the mask, and turning boostEcl off keeps the level
        // exactly as requested.
        const auto code = qrcodegen::QrCode::encodeSegments(segmentsFor(text), toLibrary(level), qrcodegen::QrCode::MIN_VERSION,
                                                            qrcodegen::QrCode::MAX_VERSION, -1, /*boostEcl=*/false);
        QrMatrix m;
        // Must be set before size() is called, because the side is computed from it: version 1
        // gives 21 + 8 = 29.
        m.version_ = code.getVersion();
        m.mask_ = code.getMask();
        m.ecc_ = level;
        const int n = m.size();
        // Everything starts light, so the quiet zone needs no further writes.
        m.modules_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
        // The library takes column before row. Symbol module (0, 0) lands at (4, 4), index 4 * 29
        // + 4 = 120 for version 1.
        for (int row = 0; row < code.getSize(); ++row)
            for (int column = 0; column < code.getSize(); ++column)
                if (code.getModule(column, row))
                    m.modules_[static_cast<std::size_t>(row + QrMatrix::kQuietZone) * static_cast<std::size_t>(n) +
                               static_cast<std::size_t>(column + QrMatrix::kQuietZone)] = 1;
        return m;
    } catch (const qrcodegen::data_too_long&) {
        // This handler precedes the general one because data_too_long derives from std::exception
        // and would otherwise be caught there.
        if (error) *error = "text too long for a QR code at this error-correction level";
    } catch (const std::exception& e) {
        if (error) *error = std::string("QR encoding failed: ") + e.what();
    }
    return std::nullopt;
}

Texture2D qrToTexture(const QrMatrix& matrix, int pixelsPerModule) {
    if (pixelsPerModule < 1) return {};
    const int side = matrix.size() * pixelsPerModule;
    Texture2D texture(side, side);
    const Color32 black{0, 0, 0, 255};
    const Color32 white{255, 255, 255, 255};
    // Integer division repeats each module: at 4 pixels per module, pixels 0 to 3 show module 0.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            texture.setPixel(x, y, matrix.dark(y / pixelsPerModule, x / pixelsPerModule) ? black : white);
    texture.apply();
    return texture;
}

}  // namespace engine
