#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/texture.h"

namespace engine {

enum class QrErrorCorrection { Low, Medium, Quartile, High };

// A QR symbol's module matrix with its quiet zone: square, `size()` modules per side, the symbol
// itself inset by `kQuietZone` light modules on each side. Row 0 is the top row (the one through the
// upper finder patterns), column 0 the left column.
class QrMatrix {
public:
    static constexpr int kQuietZone = 4;

    int version() const { return version_; }                       // 1..40
    QrErrorCorrection errorCorrection() const { return ecc_; }     // always the level asked for
    int mask() const { return mask_; }                             // 0..7
    int symbolSize() const { return 4 * version_ + 17; }           // modules per side without the quiet zone
    int size() const { return symbolSize() + 2 * kQuietZone; }    // modules per side with it
    // True for a dark module; anything outside the matrix is light.
    bool dark(int row, int column) const;

private:
    friend std::optional<QrMatrix> makeQrMatrix(std::string_view, QrErrorCorrection, std::string*);
    int version_ = 1;
    int mask_ = 0;
    QrErrorCorrection ecc_ = QrErrorCorrection::Low;
    std::vector<std::uint8_t> modules_;  // size() x size(), row by row
};

// Encodes UTF-8 text as one segment (numeric, alphanumeric or bytes, whichever holds all of it) in the
// smallest version that fits at exactly `level`. Byte mode carries ISO-8859-1 when every character
// fits it, else the UTF-8 bytes; no ECI header. Fails (nullopt, and why) when the text does not fit
// version 40.
std::optional<QrMatrix> makeQrMatrix(std::string_view text, QrErrorCorrection level, std::string* error = nullptr);

// Draws the matrix into a square texture of size() x pixelsPerModule pixels: texture pixel (x, y)
// shows module (row y / ppm, column x / ppm), dark as opaque black, light as opaque white. Since
// texture rows count up from the bottom edge, matrix row 0 lands along the bottom (the picture is the
// symbol mirrored top to bottom). pixelsPerModule below 1 gives an empty texture.
Texture2D qrToTexture(const QrMatrix& matrix, int pixelsPerModule);

}  // namespace engine
