#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

enum class ImageFormat { Unknown, Png, Jpeg };

// Largest pictures accepted for decoding; checked against the file header before any pixel is decoded.
struct ImageLimits {
    int maxSide = 16384;                         // pixels per side
    std::uint64_t maxPixels = 64ull << 20;      // width x height (64 Mi pixels, 256 MiB as RGBA)
};

struct ImageInfo {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
};

// The format named by the file's signature bytes (PNG and JPEG only).
ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes);

// Reads format and size from the header only; nullopt (and why) for other formats or a bad header.
std::optional<ImageInfo> probeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Why a picture of this size is refused (its size over the limits), or nothing when it is accepted.
std::optional<std::string> overLimits(const ImageInfo& info, const ImageLimits& limits = {});

// Decodes a PNG or JPEG into a texture. Refuses, before decoding, a picture over the limits; refuses
// other formats and corrupt data. `error` gets a reason that quotes nothing of the data.
std::optional<Texture2D> decodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                     const ImageLimits& limits = {});

// Encodes RGBA rows (top row first) as PNG; empty on failure or for an empty picture.
std::vector<std::uint8_t> encodePngRows(const std::uint8_t* rgba, int width, int height);

}  // namespace engine
