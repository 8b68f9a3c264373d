#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/text/glyph_layout.h"
#include "engine/ui/vertex_helper.h"

namespace engine {

class Canvas;
class RectTransform;
// A picture cut from a texture; defined by the media layer, held here by shared reference.
class Sprite;
using SpriteRef = std::shared_ptr<Sprite>;

// Base of the visible UI elements (labels, images): a colour and whether taps stop at it.
// Showing and hiding go through the component's enabled flag and its object's active flag.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Only the alpha (fades).
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }

    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool value) { raycastTarget_ = value; }

    // The element's rect, or nullptr when its object still has a plain transform.
    RectTransform* rectTransform() const;
    // The nearest canvas above (or at) this element.
    Canvas* canvas() const;

    // The element's mesh as it would be drawn: populateMesh, then every enabled mesh effect
    // (BaseMeshEffect) on its object in component order. Built afresh on each call, so it always
    // follows the widget's current state.
    void buildMesh(VertexHelper& vh) const;
    // The built mesh as a flat triangle list.
    std::vector<UIVertex> vertexStream() const;
    // Says the mesh changed (text, colour, an effect's settings); counted for code that caches.
    void setVerticesDirty() { ++verticesVersion_; }
    int verticesVersion() const { return verticesVersion_; }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    // The element's own mesh: by default its rectangle as one quad in its colour.
    virtual void populateMesh(VertexHelper& vh) const;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    int verticesVersion_ = 0;
};


enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A text label.
class Text : public Graphic {
public:
    Text() { setColor(Color(0.19607843f, 0.19607843f, 0.19607843f, 1.0f)); }
    Text(const Text&) = default;

    const std::string& text() const { return text_; }
    void setText(std::string text) {
        text_ = std::move(text);
        setVerticesDirty();
    }

    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size < 0 ? 0 : size; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; }
    // The characters laid out in the rectangle with the engine's fixed font metrics: lines (with
    // their first character's index) and one glyph per character.
    GlyphLayout layout() const;

protected:
    // One quad per character (blanks and line breaks as empty quads): top-left, top-right,
    // bottom-right, bottom-left, so character c owns vertices 6c .. 6c + 5 of the vertex stream.
    void populateMesh(VertexHelper& vh) const override;

public:
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s) { fontStyle_ = s; }

private:
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1.0f;
};

// A picture element: a sprite tinted with the colour, optionally drawn only in part (fill).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Image() = default;
    Image(const Image&) = default;

    const SpriteRef& sprite() const { return sprite_; }
    void setSprite(SpriteRef sprite) {
        sprite_ = std::move(sprite);
        setVerticesDirty();
    }
    // Shown instead of the sprite while set (a button's state sprite); the sprite stays as it is.
    const SpriteRef& overrideSprite() const { return overrideSprite_; }
    void setOverrideSprite(SpriteRef sprite) { overrideSprite_ = std::move(sprite); }
    // What the image shows: the override sprite when set, else its sprite.
    const SpriteRef& activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }

    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    // Which edge (or corner) the fill starts from; its meaning depends on the fill method.
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool value) { fillClockwise_ = value; }
    // Drawn share of a filled image, kept within 0..1.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool value) { preserveAspect_ = value; }

private:
    SpriteRef sprite_;
    SpriteRef overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
};

}  // namespace engine
