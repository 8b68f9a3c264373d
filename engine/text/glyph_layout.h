#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

// The one font of this headless engine: every character advances the same share of the font
// size, so layouts are exact and the same everywhere. The front-end declares the metrics it
// stands for (setFontMetrics) before building scenes; the defaults suit a plain sans font.
struct FontMetrics {
    float advance = 0.55f;     // horizontal step per character, in font sizes
    float lineHeight = 1.15f;  // distance between baselines, in font sizes
    float ascent = 0.8f;       // top of a glyph above its baseline, in font sizes
    float descent = 0.2f;      // bottom of a glyph below its baseline, in font sizes
};
const FontMetrics& fontMetrics();
void setFontMetrics(const FontMetrics& metrics);

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Upper, Middle, Lower };

// Where a text sits in its rectangle (labels), or about its origin (text meshes).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline HorizontalAlign horizontalOf(TextAnchor a) { return static_cast<HorizontalAlign>(static_cast<int>(a) % 3); }
inline VerticalAlign verticalOf(TextAnchor a) { return static_cast<VerticalAlign>(static_cast<int>(a) / 3); }

struct GlyphLayoutSettings {
    float fontSize = 14.0f;    // in the box's units
    Rect box;                  // the area the text is aligned in
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Upper;
    float lineSpacing = 1.0f;  // times the line height
};

// One laid-out character: the box of its glyph (empty for blanks and line breaks, placed at the
// pen) and the character itself.
struct GlyphQuad {
    char32_t character = 0;
    Vector2 topLeft;
    Vector2 bottomRight;
    bool visible() const { return topLeft.x != bottomRight.x && topLeft.y != bottomRight.y; }
};

struct GlyphLine {
    int startCharIdx = 0;  // index of its first character in the text
    float topY = 0.0f;
    float height = 0.0f;
};

// A text laid out in lines (broken at "\n" only; no wrapping), each line aligned in the box.
// There is one glyph per character (UTF-8 code point) of the text, line breaks included, so
// character i owns glyph i.
struct GlyphLayout {
    std::vector<GlyphLine> lines;
    std::vector<GlyphQuad> glyphs;
    // The box around every line's advance.
    Rect extent;
};

GlyphLayout layoutGlyphs(std::string_view utf8, const GlyphLayoutSettings& settings);
// The code points of a UTF-8 text (bad bytes become U+FFFD).
std::u32string decodeUtf8(std::string_view utf8);

}  // namespace engine
