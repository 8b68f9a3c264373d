/*
 * Turns PNG or JPEG bytes into a texture and RGBA rows into PNG bytes, using the stb libraries for
 * the pixel work. Decoding runs in a fixed order: signature, header size, limits, then pixels, so
 * an oversized picture is refused before memory is spent on it. Each failure yields an empty
 * result, and the decoding side also stores a reason when the caller supplied a string.
 */
#include "engine/media/image_codec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <memory>

#include "engine/media/texture.h"

namespace engine {

namespace {

// stb takes buffer lengths as int, so this must hold before the size casts made below.
bool fitsInt(std::span<const std::uint8_t> bytes) { return bytes.size() <= static_cast<std::size_t>(INT_MAX); }

// Write callback for stb, with the output vector as context. It appends, so output delivered in
// several pieces stays in order.
void appendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test comes first, so short or empty input is never read past its end.
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return ImageFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

std::optional<ImageInfo> probeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    const ImageFormat format = sniffImageFormat(bytes);
    if (format == ImageFormat::Unknown) {
        setError(error, "not a PNG or JPEG image");
        return std::nullopt;
    }
    if (!fitsInt(bytes)) {
        setError(error, "image file too large");
        return std::nullopt;
    }
    if (format == ImageFormat::Png) {
        // The size sits in the first chunk; read it directly so that a huge claim is reported as such
        // (the decoder's own probe refuses those with a vaguer reason).
        static constexpr std::uint8_t kIhdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        // 24 bytes cover the 8-byte signature, the chunk's length and type (4 each), then width
        // and height (4 each), so the reads at 16 and 20 stay in range.
        if (bytes.size() < 24 || std::memcmp(bytes.data() + 8, kIhdr, sizeof kIhdr) != 0) {
            setError(error, "unreadable image header");
            return std::nullopt;
        }
        // PNG integers are big-endian: bytes 0, 0, 1, 44 read as 300. Widening to unsigned first
        // keeps the shift by 24 out of the sign bit of an int.
        const auto be32 = [&](std::size_t at) {
            return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                   (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
        };
        const std::uint32_t w = be32(16), h = be32(20);
        // The upper bound keeps the casts to int below from turning negative.
        if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
            setError(error, "unreadable image header");
            return std::nullopt;
        }
        return ImageInfo{format, static_cast<int>(w), static_cast<int>(h)};
    }
    int w = 0, h = 0, channels = 0;
    // JPEG has no fixed offset for its size, so stb searches the header for it.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0) {
        setError(error, "unreadable image header");
        return std::nullopt;
    }
    return ImageInfo{format, w, h};
}

std::optional<std::string> overLimits(const ImageInfo& info, const ImageLimits& limits) {
    // Widened before multiplying, since 65536 x 65536 already overflows 32 bits.
    const std::uint64_t pixels = static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(info.height);
    // Both bounds are inclusive: with the defaults, 16384 x 4096 is exactly 64 Mi pixels and
    // passes, while 16384 x 4097 is refused.
    if (info.width <= limits.maxSide && info.height <= limits.maxSide && pixels <= limits.maxPixels) return std::nullopt;
    return "image of " + std::to_string(info.width) + "x" + std::to_string(info.height) +
           " pixels is over the decoding bound";
}

std::optional<Texture2D> decodeImage(std::span<const std::uint8_t> bytes, std::string* error,
                                     const ImageLimits& limits) {
    const auto info = probeImage(bytes, error);
    if (!info) return std::nullopt;
    if (auto refusal = overLimits(*info, limits)) {
        setError(error, std::move(*refusal));
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The deleter frees stb's buffer on every return path. The final argument 4 requests RGBA
    // whatever the file holds, which the row copy relies on.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4), stbi_image_free);
    if (!data) {
        const char* reason = stbi_failure_reason();
        setError(error, std::string("corrupt image data") + (reason ? std::string(" (") + reason + ")" : ""));
        return std::nullopt;
    }
    // The limits were checked against the probed size, so a different decoded size has not passed
    // them.
    if (w != info->width || h != info->height) {
        setError(error, "image size changed while decoding");
        return std::nullopt;
    }
    Texture2D texture(w, h);
    std::vector<Color32> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // File rows run top to bottom, texture rows bottom to top.
        const stbi_uc* src = data.get() + static_cast<std::size_t>(h - 1 - y) * rowBytes;
        // A raw copy works because Color32 has the same four-byte r, g, b, a layout as stb's
        // output. For h = 3, texture row 0 comes from file row 2.
        std::memcpy(rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), src, rowBytes);
    }
    texture.setPixels(rows);
    return texture;
}

std::vector<std::uint8_t> encodePngRows(const std::uint8_t* rgba, int width, int height) {
    std::vector<std::uint8_t> out;
    if (!rgba || width <= 0 || height <= 0) return out;
    // The last argument is the row stride, so rows must be tightly packed. A failed write may
    // leave partial output, which is dropped.
    if (!stbi_write_png_to_func(&appendToVector, &out, width, height, 4, rgba, width * 4)) out.clear();
    return out;
}

}  // namespace engine
