#pragma once

// Colour pulses, image colour and alpha setters, a gradient tint for UI meshes, and offset and scale
// by the screen's aspect ratio.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/gradient.h"
#include "engine/math/vector2.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effect.h"
#include "slot/toolkit/selection_source.h"
#include "slot/toolkit/tween_scene.h"

namespace Spinwell {

// Pulses the colours of a set of renderers with a cycled tween on one object.
class ColorFlasher {
public:
    using ColorFunction = std::function<Color(const Color& recorded, float k)>;

    ColorFlasher(SceneObject owner, const std::vector<engine::TextMesh*>& textMeshes,
                 const std::vector<engine::Text*>& texts, const std::vector<engine::SpriteRenderer*>& sprites,
                 const std::vector<engine::Image*>& images, float period);

    std::vector<std::pair<engine::Handle<engine::TextMesh>, Color>> rendTM;
    std::vector<std::pair<engine::Handle<engine::Text>, Color>> rendT;
    std::vector<std::pair<engine::Handle<engine::SpriteRenderer>, Color>> rendS;
    std::vector<std::pair<engine::Handle<engine::Image>, Color>> rendI;
    SceneObject gameObject;
    float period = 1.0f;
    bool useTM = false, useT = false, useS = false, useI = false;
    Color c;

    void UpdateColor(float k, const ColorFunction& f);
    void FlashingAlpha();
    void Flashing(ColorFunction f);
    // k = 1 shows start, k = 0 end.
    void Flashing(Color start, Color end);
    void Cancel();
};

class FlashColorComponent : public engine::Component {
public:
    Color fromColor = Color::white();
    Color toColor{1, 0, 0, 1};
    bool flashChildren = false;
    float period = 1.0f;
    bool flashAtStart = false;
    std::optional<ColorFlasher> cF;

    void StartFlashing();
    void Cancel();

protected:
    void start() override;
};

// A label that takes color2 while the pay line above it is selected and color1 otherwise. The line is
// found among the label's parents as a selection source, so the kit needs nothing of the slot.
class ChangeTextColor : public engine::Component {
public:
    Color color1 = Color::white();
    Color color2 = Color::white();
    engine::Handle<engine::Text> text;
    engine::Handle<engine::TextMesh> textMesh;
    engine::Handle<engine::Component> line;  // the component that is the selection source

    ChangeTextColor() = default;
    ChangeTextColor(const ChangeTextColor& other)
        : engine::Component(other), color1(other.color1), color2(other.color2) {}

    void SetColor(Color c);
    void SetColor1() { SetColor(color1); }
    void SetColor2() { SetColor(color2); }

protected:
    void start() override;
    void onDestroy() override;

private:
    SelectionSource* source() const;
    std::size_t token_ = 0;
};

class ImageHelper : public engine::Component {
public:
    engine::Color32 color{255, 255, 255, 255};

    void SetAlpha(float a);
    void SetAlphaWithChildren(float a);
    void SetColor();
    void SetColorWithChildren();
    void SetColor(float delay);
    void SetColorWithChildren(float delay);
};

// Tints a widget's mesh with a gradient along x or y.
class UIGradient : public engine::BaseMeshEffect {
public:
    enum class GType { Horizontal = 0, Vertical = 1 };
    enum class GBlend { Override = 0, Add = 1, Multiply = 2 };

    UIGradient();
    UIGradient(const UIGradient&) = default;

    GType _gradientType = GType::Horizontal;
    GBlend _blendMode = GBlend::Multiply;
    float _offset = 0.0f;
    engine::Gradient _effectGradient;

    GType GradientType() const { return _gradientType; }
    void SetGradientType(GType t) { _gradientType = t; }
    GBlend BlendMode() const { return _blendMode; }
    void SetBlendMode(GBlend b) { _blendMode = b; }
    float Offset() const { return _offset; }
    void SetOffset(float o) { _offset = o; }
    const engine::Gradient& EffectGradient() const { return _effectGradient; }
    void SetEffectGradient(engine::Gradient g) { _effectGradient = std::move(g); }

    void modifyMesh(engine::VertexHelper& vh) override;
    static Color BlendColor(const Color& c, const Color& g, GBlend mode);
};

class AutoOffset : public engine::Component {
public:
    float baseRatio = 0.75f, baseRatioOld = 0.0f, currRatio = 0.0f;
    int width = 0, height = 0;
    bool debug = false;
    float lerpRatio = 1.0f;
    engine::Vector2 lerpOffset;
    float lerpRatioOld = 1.0f;
    engine::Vector2 lerpOffsetOld;
    engine::Vector2 currentLerpOffset;

    void SetOffset();
};

struct LerpScale {
    float scale = 1.0f;
    Vector3 offset;
};
// Both missing are equal, one missing differs; offsets within 1e-10 in squared distance.
bool Equal(const LerpScale* a, const LerpScale* b);

class SceneScaler : public engine::Component {
public:
    float baseRatio = 0.75f, baseRatioOld = 0.0f;
    float Height_Width = 1.0f, Height_WidthOld = 1.0f;
    float additionalScale = 1.0f, additionalScaleOld = 1.0f;
    bool useLerpScale = false;
    LerpScale lerpScale_0_5;
    float currRatio = 0.0f;
    int width = 0, height = 0;
    float sc = 1.0f;
    bool debug = false;
    float lerpRatio = 1.0f, lerpScale = 1.0f, lerpRatioOld = 1.0f, lerpScaleOld = 1.0f;

    void SetScale();
};

}  // namespace Spinwell
