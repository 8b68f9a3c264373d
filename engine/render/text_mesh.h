#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/render/renderer.h"
#include "engine/text/glyph_layout.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// A text in the world at its object's transform (labels on the slot's reels and jackpots). The
// glyphs follow the engine's fixed font metrics: a character is fontSize x characterSize / 10
// world units high (font size 0 counts as 13), laid out about the object's origin by the anchor.
class TextMesh : public Renderer {
public:
    TextMesh() = default;
    TextMesh(const TextMesh&) = default;

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    void setFontSize(int s) { fontSize_ = s < 0 ? 0 : s; }
    float characterSize() const { return characterSize_; }
    void setCharacterSize(float s) { characterSize_ = s; }
    TextAnchor anchor() const { return anchor_; }
    void setAnchor(TextAnchor a) { anchor_ = a; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; }
    float offsetZ() const { return offsetZ_; }
    void setOffsetZ(float z) { offsetZ_ = z; }
    bool richText() const { return richText_; }
    void setRichText(bool v) { richText_ = v; }

    // The glyphs in the object's space.
    GlyphLayout layout() const;
    Bounds bounds() const override;
    std::string kind() const override { return "text"; }
    std::string describe() const override { return text_; }

private:
    std::string text_;
    int fontSize_ = 0;
    float characterSize_ = 1.0f;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    Color color_ = Color::white();
    float lineSpacing_ = 1.0f;
    float offsetZ_ = 0.0f;
    bool richText_ = true;
};

}  // namespace engine
