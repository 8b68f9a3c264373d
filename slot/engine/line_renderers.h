#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/math/gradient.h"
#include "engine/math/vector3.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "slot/engine/pay_lines.h"

namespace Spinwell {

// Draws one pay line. Built once when its line starts; hidden unless burnt, flashing or shown.
class SlotLineRenderer : public engine::Component {
public:
    engine::Handle<LinesController> linesController;
    engine::Handle<LineBehavior> lineBehavior;
    std::vector<LineProbe> rayCasters;
    engine::Handle<LineCreator> lineCreator;

    // Shared by every renderer: successive calls from 0 give 1, 2, … 10, 0, 1, …
    static int AddSortingOrder;
    static int GetNextAddSortingOrder();

    SlotLineRenderer() = default;
    SlotLineRenderer(const SlotLineRenderer& other)
        : engine::Component(other),
          linesController(other.linesController),
          lineBehavior(other.lineBehavior),
          rayCasters(other.rayCasters),
          lineCreator(other.lineCreator) {}

    virtual void Create(LinesController* display, LineBehavior* line);
    // Colours pulse: alpha x (cos v + 1) / 2 with v running 0..2π each second, endlessly.
    virtual void LineFlashing(bool flashing);
    virtual void LineBurn(bool burn, float burnDelay, std::function<void()> completeCallBack);
    virtual void SetLineVisible(bool visible) { (void)visible; }

    // The points the drawing runs through, in world space: the handles when there are at least 2,
    // else the line's probes.
    std::vector<engine::Vector3> PathPoints() const;
    bool Burning() const { return burn_.running(); }

protected:
    void onDestroy() override;
    engine::MaterialRef TakeMaterial(const engine::MaterialRef& material) const;
    bool LineSelected() const;
    // Every drawn element at its stored colour with the alpha times k.
    virtual void ApplyAlpha(float k) { (void)k; }
    virtual engine::Routine BurnRoutine(float burnDelay, std::function<void()> completeCallBack);

    bool cancel_ = false;

private:
    engine::RoutineHandle burn_;
};

// One stroke of the engine's line renderer (on the renderer's own object), optionally a wider
// translucent one behind it.
class SolidLineRenderer : public SlotLineRenderer {
public:
    float width = 0.15f;
    engine::MaterialRef material;
    bool useBehColor = true;
    int sortingOrder = 0;
    engine::Handle<engine::LineRenderer> addLineRenderer;
    int sortingLayerID = 0;
    engine::Handle<engine::LineRenderer> lineRenderer;
    std::vector<engine::Handle<engine::LineRenderer>> rend;
    std::vector<engine::Color> colors;  // start then end colour per stroke

    SolidLineRenderer() = default;
    SolidLineRenderer(const SolidLineRenderer&) = default;

    void Create(LinesController* display, LineBehavior* line) override;
    void SetLineVisible(bool visible) override;
    void SetLineRenderOrder(int order);

protected:
    void remapReferences(const engine::Remap& remap) override;
    void ApplyAlpha(float k) override;
};

// Sprites that draw and hide a pay line: the dots and the gradient's joints and segments.
class SpriteLineRenderer : public SlotLineRenderer {
public:
    std::vector<engine::Handle<engine::SpriteRenderer>> rend;
    std::vector<engine::Color> colors;

    SpriteLineRenderer() = default;
    SpriteLineRenderer(const SpriteLineRenderer& other) : SlotLineRenderer(other) {}

    void SetLineVisible(bool visible) override;

protected:
    void ApplyAlpha(float k) override;
    void KeepColors();
};

// Dot sprites spaced along the path.
class DotLineRenderer : public SpriteLineRenderer {
public:
    engine::SpriteRef dotSprite;
    engine::MaterialRef material;
    int sortingOrder = 0;
    float dotDistance = 2.0f;
    int sortingLayerID = 0;

    DotLineRenderer() = default;
    DotLineRenderer(const DotLineRenderer&) = default;

    void Create(LinesController* display, LineBehavior* line) override;
    void SetLineRenderOrder(int order);

    // Where the dots of a path go: each segment's start, its inner dots, and the last segment's end.
    static std::vector<engine::Vector3> DotPositions(const std::vector<engine::Vector3>& points, float dotDistance);

protected:
    engine::Routine BurnRoutine(float burnDelay, std::function<void()> completeCallBack) override;
};

// Segments cut from a gradient texture (across the stroke) with round joints at the points.
class GradientLineRenderer : public SpriteLineRenderer {
public:
    engine::Gradient gradient;
    engine::MaterialRef material;
    std::shared_ptr<engine::Texture2D> lineTexture;
    std::shared_ptr<engine::Texture2D> dotTexture;
    bool useBehColor = true;  // read by nothing
    int sortingOrder = 0;
    int sortingLayerID = 0;
    // Made once, from the gradient of the first renderer that needs it.
    static std::shared_ptr<engine::Texture2D> procLineTexture;
    std::vector<engine::Handle<engine::SpriteRenderer>> lSRs, dSRs;
    engine::SpriteRef dotSprite;
    std::vector<engine::SpriteRef> lineSprites;

    GradientLineRenderer() = default;
    GradientLineRenderer(const GradientLineRenderer&) = default;

    void Create(LinesController* display, LineBehavior* line) override;
    void SetLineRenderOrder(int order);

    static std::shared_ptr<engine::Texture2D> CreateLinearGradientTexture(const engine::Gradient& gradient);
    static std::shared_ptr<engine::Texture2D> CreateRadialGradientTexture(const engine::Gradient& gradient);
};

}  // namespace Spinwell
