/*
 * Changes the look and placement of objects: colours are pulsed or set, meshes tinted, and offsets
 * and scales derived from the screen's width-to-height ratio. The flasher records each renderer's
 * colour when it is built and computes every later colour from that record, so pulsing never
 * drifts and cancelling can restore it. The ratio components remember their last inputs and return
 * early while those are unchanged, which makes repeated calls cheap. Delayed and event callbacks
 * in the components hold handles, not raw pointers, and do nothing once their component is gone.
 */
#include "slot/toolkit/color_effects.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/screen.h"
#include "engine/text/format.h"
#include "slot/toolkit/simple_tween.h"
#include "slot/toolkit/tween_ext.h"

namespace Spinwell {

// ---- ColorFlasher ----

namespace {

// Null entries are skipped, so a list holds only renderers that existed at construction, each with
// the colour it had then.
template <class T>
void record(std::vector<std::pair<engine::Handle<T>, Color>>& into, const std::vector<T*>& from) {
    for (T* r : from)
        if (r) into.emplace_back(engine::Handle<T>(r), r->color());
}

// A renderer destroyed since recording yields a null handle and is passed over; the others still
// get their colour.
template <class T>
void recolor(const std::vector<std::pair<engine::Handle<T>, Color>>& list, float k,
             const ColorFlasher::ColorFunction& f) {
    for (const auto& [handle, recorded] : list)
        if (T* r = handle.get()) r->setColor(f(recorded, k));
}

}  // namespace

ColorFlasher::ColorFlasher(SceneObject owner, const std::vector<engine::TextMesh*>& textMeshes,
                           const std::vector<engine::Text*>& texts,
                           const std::vector<engine::SpriteRenderer*>& sprites,
                           const std::vector<engine::Image*>& images, float periodSeconds)
    : gameObject(std::move(owner)), period(periodSeconds) {
    record(rendTM, textMeshes);
    record(rendT, texts);
    record(rendS, sprites);
    record(rendI, images);
    useTM = !rendTM.empty();
    useT = !rendT.empty();
    useS = !rendS.empty();
    useI = !rendI.empty();
}

void ColorFlasher::UpdateColor(float k, const ColorFunction& f) {
    recolor(rendTM, k, f);
    recolor(rendT, k, f);
    recolor(rendS, k, f);
    recolor(rendI, k, f);
}

// The phase v runs from 0 to 2 PI and k = (cos v + 1) / 2, so k is 1 at the start, 0 at PI and 1
// again at the end; the cycle therefore repeats without a jump. Cancel comes first so that two
// pulses never write the same renderers. The update callback captures this, so the flasher must
// stay alive and at the same address while the tween runs.
void ColorFlasher::Flashing(ColorFunction f) {
    Cancel();
    SimpleTween::Value(gameObject, 0.0f, 2.0f * SimpleTween::PI, period)
        .SetCycled()
        .SetOnUpdate([this, f = std::move(f)](float v) { UpdateColor((std::cos(v) + 1.0f) / 2.0f, f); });
}

// Only alpha moves: a recorded alpha of 0.8 shows as 0.4 at k = 0.5 and as 0 at k = 0.
void ColorFlasher::FlashingAlpha() {
    Flashing([](const Color& recorded, float k) { return Color{recorded.r, recorded.g, recorded.b, recorded.a * k}; });
}

// The recorded colour is ignored here, alpha included; it returns only on Cancel.
void ColorFlasher::Flashing(Color start, Color end) {
    Flashing([start, end](const Color&, float k) { return Color::Lerp(end, start, k); });
}

// The tween is stopped before the colours are restored, so no later update overwrites them. The
// restore runs even when nothing was flashing, and replaces any colour set on these renderers
// since construction.
void ColorFlasher::Cancel() {
    SimpleTween::Cancel(gameObject, false);
    UpdateColor(0.0f, [](const Color& recorded, float) { return recorded; });
}

// ---- FlashColorComponent ----

void FlashColorComponent::start() {
    engine::GameObject* go = gameObject();
    // The pointer argument is always null; it serves only to select the component type T.
    auto collect = [&]<class T>(T*) {
        return flashChildren ? go->getComponentsInChildren<T>() : go->getComponents<T>();
    };
    // Children and period are read once, here. Changing flashChildren or period afterwards does
    // not reach the flasher already built.
    cF.emplace(SceneObject(go), collect(static_cast<engine::TextMesh*>(nullptr)),
               collect(static_cast<engine::Text*>(nullptr)), collect(static_cast<engine::SpriteRenderer*>(nullptr)),
               collect(static_cast<engine::Image*>(nullptr)), period);
    if (flashAtStart) StartFlashing();
}

// Before start has run there is no flasher, and the call does nothing.
void FlashColorComponent::StartFlashing() {
    if (cF) cF->Flashing(fromColor, toColor);
}

void FlashColorComponent::Cancel() {
    if (cF) cF->Cancel();
}

// ---- ImageHelper ----

void ImageHelper::SetAlpha(float a) {
    if (auto* image = gameObject()->getComponent<engine::Image>()) image->setAlpha(engine::Mathf::Clamp01(a));
}

void ImageHelper::SetAlphaWithChildren(float a) {
    for (auto* image : gameObject()->getComponentsInChildren<engine::Image>()) image->setAlpha(engine::Mathf::Clamp01(a));
}

void ImageHelper::SetColor() {
    if (auto* image = gameObject()->getComponent<engine::Image>()) image->setColor(Color(color));
}

void ImageHelper::SetColorWithChildren() {
    for (auto* image : gameObject()->getComponentsInChildren<engine::Image>()) image->setColor(Color(color));
}

// The colour is read when the delay ends, not when the call is made, so a change to color in
// between is the one shown.
void ImageHelper::SetColor(float delay) {
    const engine::Handle<ImageHelper> self(this);
    TweenExt::DelayAction(SceneObject(gameObject()), delay, [self] {
        if (ImageHelper* h = self.get()) h->SetColor();
    });
}

void ImageHelper::SetColorWithChildren(float delay) {
    const engine::Handle<ImageHelper> self(this);
    TweenExt::DelayAction(SceneObject(gameObject()), delay, [self] {
        if (ImageHelper* h = self.get()) h->SetColorWithChildren();
    });
}

// ---- UIGradient ----

UIGradient::UIGradient() {
    // Black to white at full alpha. With the default Multiply mode this darkens the start of the
    // mesh to black and leaves its far end as it was.
    _effectGradient.setKeys({{Color::black(), 0.0f}, {Color::white(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
}

Color UIGradient::BlendColor(const Color& c, const Color& g, GBlend mode) {
    switch (mode) {
        case GBlend::Override: return g;
        case GBlend::Add: return c + g;
        case GBlend::Multiply: return c * g;
    }
    // Reached only by a value outside the enum, which is then treated as Override.
    return g;
}

// Two passes are needed: the first finds the mesh's extent along the axis, the second places each
// vertex within it. For x from -50 to 50 and an offset of 0.2, a vertex at x = 0 gets t = 0.5 -
// 0.2 = 0.3. Returning early on an empty mesh keeps the starting values of lo and hi out of the
// arithmetic.
void UIGradient::modifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
    const int axis = _gradientType == GType::Horizontal ? 0 : 1;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    engine::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.populateUIVertex(v, i);
        lo = std::min(lo, v.position[axis]);
        hi = std::max(hi, v.position[axis]);
    }
    // A mesh with no extent along the axis sits at the gradient's start.
    const float extent = hi - lo;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.populateUIVertex(v, i);
        const float t = (extent > 0.0f ? (v.position[axis] - lo) / extent : 0.0f) - _offset;
        v.color = engine::Color32(BlendColor(Color(v.color), _effectGradient.Evaluate(t), _blendMode));
        vh.setUIVertex(v, i);
    }
}

// ---- AutoOffset ----

void AutoOffset::SetOffset() {
    // Clamped before the comparison, so the values compared and stored are the ones actually used.
    baseRatio = engine::Mathf::Clamp(baseRatio, 0.0f, 2.5f);
    lerpRatio = engine::Mathf::Clamp(lerpRatio, 0.0f, 2.5f);
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (w == width && h == height && baseRatio == baseRatioOld && lerpRatio == lerpRatioOld &&
        (lerpOffset - lerpOffsetOld).sqrMagnitude() < 1e-10f)
        return;
    width = w;
    height = h;
    currRatio = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
    baseRatioOld = baseRatio;
    lerpRatioOld = lerpRatio;
    lerpOffsetOld = lerpOffset;
    // Equal ratios leave no span to move over: the object stays at the base place.
    currentLerpOffset = lerpRatio != baseRatio ? lerpOffset * ((currRatio - baseRatio) / (lerpRatio - baseRatio))
                                               : engine::Vector2::zero();
    // The offset grows linearly with the ratio and is not limited to the span. With base 0.75 and
    // lerp 1.0, a screen ratio of 0.875 gives half of lerpOffset, and 1.25 gives twice it.
    transform()->setLocalPosition({currentLerpOffset.x, currentLerpOffset.y, 0.0f});
}

// ---- SceneScaler ----

bool Equal(const LerpScale* a, const LerpScale* b) {
    if (!a || !b) return a == b;
    return a->scale == b->scale && (a->offset - b->offset).sqrMagnitude() < 1e-10f;
}

void SceneScaler::SetScale() {
    Height_Width = engine::Mathf::Clamp(Height_Width, 0.0f, 1.0f);
    baseRatio = engine::Mathf::Clamp(baseRatio, 0.0f, 2.5f);
    lerpRatio = engine::Mathf::Clamp(lerpRatio, 0.0f, 2.5f);
    additionalScale = engine::Mathf::Clamp(additionalScale, 0.0f, 1.0f);
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (w == width && h == height && baseRatio == baseRatioOld && Height_Width == Height_WidthOld &&
        additionalScale == additionalScaleOld && lerpRatio == lerpRatioOld && lerpScale == lerpScaleOld)
        return;
    width = w;
    height = h;
    currRatio = h != 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
    baseRatioOld = baseRatio;
    Height_WidthOld = Height_Width;
    additionalScaleOld = additionalScale;
    lerpRatioOld = lerpRatio;
    lerpScaleOld = lerpScale;
    if (!useLerpScale) {
        // A base ratio of 0 has no proportion to scale by: the scale stays as it is.
        if (baseRatio > 0.0f) {
            const float q = currRatio / baseRatio;
            // Height_Width blends between following the ratio and staying at 1. At 0 the factor is
            // q when q is below 1, and 1 above it; at 1 it is the reverse. With q = 0.8 and
            // Height_Width = 0.25 the factor is 0.8 + 0.2 * 0.25 = 0.85, before additionalScale.
            sc = (q < 1.0f ? q + (1.0f - q) * Height_Width : 1.0f + (q - 1.0f) * Height_Width) * additionalScale;
        }
    } else if (lerpRatio != baseRatio && lerpScale != 1.0f) {
        // Runs from 1 at baseRatio to lerpScale at lerpRatio, and on past either end. With ratios
        // 0.75 and 1.0 and lerpScale 1.2, a screen ratio of 0.875 gives 1.1.
        sc = 1.0f + (currRatio - baseRatio) / (lerpRatio - baseRatio) * (lerpScale - 1.0f);
    }
    transform()->setLocalScale({sc, sc, sc});
    if (debug)
        engine::Log::info("width: " + std::to_string(width) + " ; height: " + std::to_string(height) +
                          " ;baseW/baseH: " + engine::toString(baseRatio) + "currW/currH: " +
                          engine::toString(currRatio) + " ;scale: " + engine::toString(sc));
}

// ---- text colour following a pay line ----

SelectionSource* ChangeTextColor::source() const { return dynamic_cast<SelectionSource*>(line.get()); }

void ChangeTextColor::start() {
    text = getComponent<engine::Text>();
    textMesh = getComponent<engine::TextMesh>();
    // The search begins at the label's own object and climbs, so the nearest source wins. The
    // break leaves only the inner loop; the test on line ends the climb. A line that is already
    // set is kept.
    for (const engine::Transform* t = transform(); t && !line; t = t->parent())
        for (auto* c : t->gameObject()->getComponents<engine::Component>())
            if (dynamic_cast<SelectionSource*>(c)) {
                line = c;
                break;
            }
    SetColor1();
    SelectionSource* s = source();
    if (!s) return;
    engine::Handle<ChangeTextColor> self(this);
    token_ = s->SelectionChanged().Add([self](bool selected) {
        if (auto* me = self.get()) selected ? me->SetColor2() : me->SetColor1();
    });
    // A selection made before the subscription raised no event for this label, so the present
    // state has to be asked for.
    if (s->IsSelected()) SetColor2();
}

void ChangeTextColor::onDestroy() {
    // When no source was found, or it has been destroyed already, there is nothing to unsubscribe
    // from.
    if (SelectionSource* s = source()) s->SelectionChanged().Remove(token_);
}

// Either component may be missing; whichever is present takes the colour.
void ChangeTextColor::SetColor(Color c) {
    if (auto* t = text.get()) t->setColor(c);
    if (auto* m = textMesh.get()) m->setColor(c);
}

}  // namespace Spinwell
