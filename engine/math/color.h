/*
 * Holds colours in two interchangeable forms, floats for arithmetic and bytes for storage, with
 * implicit conversion both ways. Going to bytes clamps and rounds each channel, so values beyond
 * 0..1 are lost there, while float arithmetic leaves them as they are. The float form needs only a
 * forward declaration of the byte form, so the constructor that reads the bytes is defined once
 * both structs are complete. The hue conversions work on the float form, treat hue as a fraction
 * of a full turn and do not carry alpha.
 */
#pragma once

#include <cstdint>
#include <ostream>

#include "engine/math/mathf.h"

namespace engine {

struct Color32;

// RGBA colour, components 0..1 in single precision. A default colour is all zero (clear).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Color(Color32 c);  // NOLINT: implicit, both forms are used interchangeably

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Hue, saturation, value each 0..1.
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(Color c, float& h, float& s, float& v);

    // Indices 0, 1 and 2 pick r, g and b; any other index, negative ones included, reaches a.
    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    // Within float noise, like the vectors.
    bool operator==(Color o) const {
        // The squared distance over four channels is compared, so colours less than about 1e-5
        // apart are equal, while one byte step (1/255, about 0.0039) still differs. A NaN channel
        // makes a colour unequal even to itself.
        Color d = *this - o;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }
    bool operator!=(Color o) const { return !(*this == o); }

    friend std::ostream& operator<<(std::ostream& os, Color c) {
        return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
    }
};

// 8-bit RGBA colour (pixels and vertex colours). A default colour is all zero.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    Color32(Color c)  // NOLINT: implicit, both forms are used interchangeably
        : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

    static Color32 Lerp(Color32 x, Color32 y, float t) {
        t = Mathf::Clamp01(t);
        // The cast drops the fraction: halfway from 0 to 255 is 127.5 and gives 127, whereas
        // converting a float channel of 0.5 rounds to 128.
        auto mix = [t](std::uint8_t p, std::uint8_t q) {
            return static_cast<std::uint8_t>(static_cast<float>(p) + (static_cast<float>(q) - static_cast<float>(p)) * t);
        };
        return {mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a)};
    }

    constexpr bool operator==(const Color32&) const = default;

    friend std::ostream& operator<<(std::ostream& os, Color32 c) {
        // The int casts make the channels print as numbers; a uint8_t would go to the stream as a
        // character.
        return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
    }

private:
    // NaN (a fade gone wrong) gives 0: a plain cast of it is undefined.
    static std::uint8_t toByte(float v) {
        // Only NaN fails v == v. Clamping before scaling keeps the cast within 0..255: 1.2 gives
        // 255 and -0.1 gives 0.
        return v == v ? static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(v) * 255.0f)) : 0;
    }
};

inline Color::Color(Color32 c)
    : r(static_cast<float>(c.r) / 255.0f),
      g(static_cast<float>(c.g) / 255.0f),
      b(static_cast<float>(c.b) / 255.0f),
      a(static_cast<float>(c.a) / 255.0f) {}

// Each sixth of the hue circle has one channel at v, one at the low value p, and one ramping down
// (q) or up (t). For h = 0.25, s = v = 1: h becomes 1.5, sector 1, f = 0.5, q = 0.5, giving (0.5,
// 1, 0).
inline Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    int sector = Mathf::FloorToInt(h);
    float f = h - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    // A tiny negative hue can round to exactly 1 when wrapped, which makes sector 6; the modulo
    // sends it to the same red as hue 0.
    switch (sector % 6) {
        case 0: return {v, t, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, t, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {t, p, v, 1.0f};
        default: return {v, p, q, 1.0f};
    }
}

inline void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    float mx = Mathf::Max(c.r, Mathf::Max(c.g, c.b));
    float mn = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // Greys have no hue, and d would be a zero divisor below, so hue is set to 0.
    if (d <= 0.0f) {
        h = 0.0f;
        return;
    }
    // Adding 6 when green is below blue keeps hue from going negative: magenta (1, 0, 1) gives -1
    // + 6 = 5, then 5/6.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2.0f;
    else
        h = (c.r - c.g) / d + 4.0f;
    h /= 6.0f;
}

}  // namespace engine
