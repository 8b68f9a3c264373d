/*
 * Keeps a picture as one flat array in which pixel (x, y) sits at index y * width + x, and moves
 * it in and out of image files through the codec. The constructor makes the array exactly width
 * times height long, and the index arithmetic relies on that match.
 */
#include "engine/media/texture.h"

#include <algorithm>
#include <cstring>

namespace engine {

static_assert(sizeof(Color32) == 4, "pixels are packed RGBA bytes");

Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32(0, 0, 0, 0)) {
    // A 5 x 0 texture holds no pixels, so both sides become 0 and width() does not report 5 for
    // it.
    if (pixels_.empty()) width_ = height_ = 0;
}

Color32 Texture2D::pixel(int x, int y) const {
    // Must come before the clamps: with a width of 0 the upper bound would be -1, and std::clamp
    // is undefined when the upper bound lies below the lower.
    if (pixels_.empty()) return Color32(0, 0, 0, 0);
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture2D::setPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
}

void Texture2D::fill(Color32 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

bool Texture2D::setPixels(std::span<const Color32> pixels) {
    if (pixels.size() != pixels_.size()) return false;
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    return true;
}

bool Texture2D::loadImage(std::span<const std::uint8_t> bytes, std::string* error, const ImageLimits& limits) {
    auto decoded = decodeImage(bytes, error, limits);
    if (!decoded) return false;
    // The move assignment below replaces the whole object, so the name and the apply count are
    // carried across it.
    const std::string keptName = name;
    const int keptApplies = applyCount_;
    *this = std::move(*decoded);
    name = keptName;
    applyCount_ = keptApplies;
    return true;
}

std::vector<std::uint8_t> Texture2D::encodeToPng() const {
    if (pixels_.empty()) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        // Turns the rows over: in a picture 3 rows high, y = 0 is copied to output row 2.
        std::memcpy(rows.data() + static_cast<std::size_t>(height_ - 1 - y) * rowBytes,
                    pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_), rowBytes);
    }
    return encodePngRows(rows.data(), width_, height_);
}

}  // namespace engine
