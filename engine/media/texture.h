#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/media/image_codec.h"

namespace engine {

// How a texture is sampled outside 0..1 and between pixels (kept for renderers; nothing reads
// pixels through them here).
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };
enum class FilterMode { Point, Bilinear, Trilinear };

// A picture held in memory as 32-bit RGBA pixels. Pixel (0, 0) is the bottom-left corner; rows run
// upward, so the first row of a decoded file becomes the top row (y = height - 1).
class Texture2D {
public:
    Texture2D() = default;
    // A width x height texture of transparent black (0, 0, 0, 0); negative sizes count as 0.
    Texture2D(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    // The pixel at (x, y); coordinates outside the texture are clamped to its edge (empty: transparent black).
    Color32 pixel(int x, int y) const;
    Color pixelColor(int x, int y) const { return Color(pixel(x, y)); }
    // Sets one pixel; coordinates outside the texture are ignored.
    void setPixel(int x, int y, Color32 c);
    void setPixel(int x, int y, Color c) { setPixel(x, y, Color32(c)); }
    // Fills every pixel with one colour.
    void fill(Color32 c);

    // All pixels, bottom row first, left to right.
    std::span<const Color32> pixels() const { return pixels_; }
    // Replaces all pixels; false (texture unchanged) when the count is not width x height.
    bool setPixels(std::span<const Color32> pixels);

    // Marks the pixel edits as final (a renderer would upload them here); counts the calls.
    void apply() { ++applyCount_; }
    int applyCount() const { return applyCount_; }

    // Replaces size and pixels with a decoded PNG or JPEG; on failure returns false, leaves the
    // texture as it was and, when `error` is given, says why.
    bool loadImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr, const ImageLimits& limits = {});
    // The texture as a PNG file (top row first, as files are stored).
    std::vector<std::uint8_t> encodeToPng() const;

    std::string name;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

private:
    int width_ = 0;
    int height_ = 0;
    int applyCount_ = 0;
    std::vector<Color32> pixels_;
};

}  // namespace engine
