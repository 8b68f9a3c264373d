/*
 * Turns a pay line's path into strokes, dots or textured segments, kept hidden until the line is
 * shown or burnt. The base class finds the path and material and runs the flash and burn timing;
 * the subclasses build their elements in Create and supply SetLineVisible and ApplyAlpha, which
 * that timing calls. Create must run first, because it fills rend and colors, the lists that
 * showing and fading work on. Flashing scales the colours stored at that moment, so a colour
 * changed on an element afterwards is overwritten by the next pulse.
 */
#include "slot/engine/line_renderers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "slot/engine/slot_reel.h"
#include "slot/toolkit/kit_ext.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

// ---- base ----

int SlotLineRenderer::AddSortingOrder = 0;

int SlotLineRenderer::GetNextAddSortingOrder() {
    AddSortingOrder = AddSortingOrder <= 9 ? AddSortingOrder + 1 : 0;
    return AddSortingOrder;
}

// The probes are copied, so a later change to the line's rayCasters reaches this renderer only
// through another Create. With a null line there are neither probes nor a creator, and PathPoints
// comes back empty.
void SlotLineRenderer::Create(LinesController* display, LineBehavior* line) {
    linesController = display;
    lineBehavior = line;
    rayCasters = line ? line->rayCasters : std::vector<LineProbe>{};
    lineCreator = line ? line->getComponent<LineCreator>() : nullptr;
}

// Handles are in this object's local space and go through its transform. A disabled creator, or
// one with a single handle, falls back to the probes.
std::vector<engine::Vector3> SlotLineRenderer::PathPoints() const {
    std::vector<engine::Vector3> points;
    const LineCreator* lc = lineCreator.get();
    if (lc && lc->enabled() && lc->HandlesCount() >= 2) {
        for (const auto& h : lc->handlesPositions) points.push_back(transform()->transformPoint(h));
        return points;
    }
    // An empty probe adds no point, so the drawing runs straight between the neighbouring points.
    for (const auto& p : rayCasters)
        if (!p.Empty()) points.push_back(ProbeWorldPosition(*p.reel.get(), p.row));
    return points;
}

// Makes a new material on each call without one, so Create calls this once and shares the result
// among its elements.
engine::MaterialRef SlotLineRenderer::TakeMaterial(const engine::MaterialRef& material) const {
    return material ? material : std::make_shared<engine::Material>(engine::Material::kDefaultSpriteShader);
}

// A missing line counts as not selected, which ends a burn at its next check.
bool SlotLineRenderer::LineSelected() const {
    const LineBehavior* l = lineBehavior.get();
    return l && l->IsSelected();
}

// The flashing tween repeats endlessly, so it has to be cancelled when the component goes.
void SlotLineRenderer::onDestroy() { SimpleTween::Cancel(SceneObject(gameObject()), false); }

// The running tween is cancelled first, so repeated calls don't leave two of them setting the
// alpha. It may stop in mid-pulse, hence the return to the full stored colours when flashing ends.
void SlotLineRenderer::LineFlashing(bool flashing) {
    const SceneObject self(gameObject());
    SimpleTween::Cancel(self, false);
    if (!flashing) {
        ApplyAlpha(1.0f);
        return;
    }
    // The update holds a handle instead of this, so it can check that the renderer still exists.
    engine::Handle<SlotLineRenderer> me(this);
    SimpleTween::Value(self, 0.0f, 2.0f * std::numbers::pi_v<float>, 1.0f)
        .SetCycled()
        .SetOnUpdate([me](float v) {
            // v = 0 gives 1, π/2 gives 0.5, π gives 0 and 2π gives 1 again, so the pulse repeats
            // without a jump.
            if (auto* r = me.get()) r->ApplyAlpha((std::cos(v) + 1.0f) / 2.0f);
        });
}

// Starts over from a hidden line each time. A burn still running is stopped where it waits, so its
// callback is not called, and with burn false the new callback is dropped too. Hiding before the
// start matters to the dots, whose routine flips each one from its current state.
void SlotLineRenderer::LineBurn(bool burn, float burnDelay, std::function<void()> completeCallBack) {
    cancel_ = !burn;
    if (burn_.running()) stopRoutine(burn_);
    burn_ = {};
    SetLineVisible(false);
    if (burn) burn_ = startRoutine(BurnRoutine(burnDelay, std::move(completeCallBack)));
}

// Shown for 15 steps of 0.07 s (about 1.05 s) after the delay, unless cancelled or deselected.
engine::Routine SlotLineRenderer::BurnRoutine(float burnDelay, std::function<void()> completeCallBack) {
    if (burnDelay > 0.0f) co_await engine::waitSeconds(burnDelay);
    SetLineVisible(true);
    for (int i = 0; i < 15; ++i) {
        // Tested before each step, so a deselected line disappears within about 0.07 s.
        if (cancel_ || !LineSelected()) break;
        co_await engine::waitSeconds(0.07f);
    }
    SetLineVisible(false);
    // Reached after an early break as well, so a caller waiting for the end goes on when the line
    // is deselected.
    if (completeCallBack) completeCallBack();
}

// ---- solid ----

void SolidLineRenderer::remapReferences(const engine::Remap& remap) {
    remap(addLineRenderer);
    remap(lineRenderer);
}

void SolidLineRenderer::Create(LinesController* display, LineBehavior* line) {
    SlotLineRenderer::Create(display, line);
    const engine::MaterialRef mat = TakeMaterial(material);
    const std::vector<engine::Vector3> points = PathPoints();
    // A renderer assigned beforehand is kept; only an empty handle is filled from this object.
    if (!lineRenderer) lineRenderer = getComponent<engine::LineRenderer>();
    rend.clear();
    colors.clear();
    auto* main = lineRenderer.get();
    // The back stroke, if set, is still built without a main one, in white at alpha 0.3.
    if (!main) engine::Log::warning("SolidLineRenderer: no line renderer on " + name() + ", the line is not drawn");
    if (main) {
        main->useWorldSpace = true;
        main->setSharedMaterial(mat);
        main->setStartWidth(width);
        main->setEndWidth(width);
        if (useBehColor && line) {
            main->setStartColor(line->lineInfoColor);
            main->setEndColor(line->lineInfoColor);
        }
        // The shared counter adds 0 to 10, so lines created one after another get different orders
        // where they cross.
        main->setSortingOrder(sortingOrder + GetNextAddSortingOrder());
        main->setSortingLayerID(sortingLayerID);
        main->setPositions(points);
        rend.emplace_back(main);
    }
    // The back stroke follows the main one, so it has to be set up after it: 0.1 wider (0.25 for a
    // width of 0.15), in its start colour at alpha 0.3, and one order lower so that it stays
    // behind.
    if (auto* back = addLineRenderer.get()) {
        back->useWorldSpace = true;
        back->setSharedMaterial(mat);
        back->setStartWidth(width + 0.1f);
        back->setEndWidth(width + 0.1f);
        engine::Color c = main ? main->startColor() : engine::Color::white();
        c.a = 0.3f;
        back->setStartColor(c);
        back->setEndColor(c);
        back->setSortingOrder((main ? main->sortingOrder() : sortingOrder) - 1);
        back->setSortingLayerID(sortingLayerID);
        back->setPositions(points);
        rend.emplace_back(back);
    }
    // Stored once both strokes have their final colours. Stroke i has its start colour at 2i and
    // its end colour at 2i + 1, the indexes ApplyAlpha reads.
    for (const auto& h : rend) {
        colors.push_back(h->startColor());
        colors.push_back(h->endColor());
    }
    SetLineVisible(false);
}

void SolidLineRenderer::SetLineVisible(bool visible) {
    for (const auto& h : rend)
        if (auto* r = h.get()) r->setEnabled(visible);
}

// Scales the stored colours and not the current ones, so calls don't add up: a stroke stored at
// alpha 0.3 gets 0.15 for k = 0.5 and 0.3 again for k = 1.
void SolidLineRenderer::ApplyAlpha(float k) {
    for (std::size_t i = 0; i < rend.size() && 2 * i + 1 < colors.size(); ++i) {
        auto* r = rend[i].get();
        if (!r) continue;
        engine::Color s = colors[2 * i], e = colors[2 * i + 1];
        s.a *= k;
        e.a *= k;
        r->setStartColor(s);
        r->setEndColor(e);
    }
}

// The given order replaces the one from Create, shared offset included, and the back stroke stays
// one below.
void SolidLineRenderer::SetLineRenderOrder(int order) {
    if (auto* m = lineRenderer.get()) m->setSortingOrder(order);
    if (auto* b = addLineRenderer.get()) b->setSortingOrder(order - 1);
}

// ---- sprite-made lines ----

void SpriteLineRenderer::SetLineVisible(bool visible) {
    // Switches whole game objects, the same active flag that the dots' burn flips.
    for (const auto& h : rend)
        if (auto* r = h.get()) r->gameObject()->setActive(visible);
}

void SpriteLineRenderer::ApplyAlpha(float k) {
    for (std::size_t i = 0; i < rend.size() && i < colors.size(); ++i) {
        auto* r = rend[i].get();
        if (!r) continue;
        engine::Color c = colors[i];
        c.a *= k;
        r->setColor(c);
    }
}

// A missing sprite still gets an entry, because ApplyAlpha pairs rend and colors by index.
void SpriteLineRenderer::KeepColors() {
    colors.clear();
    for (const auto& h : rend) colors.push_back(h ? h->color() : engine::Color::white());
}

// ---- dots ----

std::vector<engine::Vector3> DotLineRenderer::DotPositions(const std::vector<engine::Vector3>& points, float dotDistance) {
    std::vector<engine::Vector3> dots;
    if (points.size() < 2) return dots;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const engine::Vector3 a = points[k], b = points[k + 1];
        dots.push_back(a);
        const float len = (b - a).magnitude();
        // The start is already in and is the same point as the end, so adding the end too would
        // double the dot.
        if (len == 0.0f) continue;
        // The number of dots on the segment, both ends included, rounded to the nearest whole
        // number, with halves going to the even one in the default rounding mode. At a distance of
        // 2, a length of 5 gives 3.5, so 4 dots about 1.67 apart; a length of 3 gives 2.5, so just
        // the 2 ends.
        const float count = len <= dotDistance ? 2.0f : len / dotDistance + 1.0f;
        const int steps = static_cast<int>(std::nearbyint(count)) - 1;
        for (int m = 1; steps > 1 && m < steps; ++m)
            dots.push_back(engine::Vector3::Lerp(a, b, static_cast<float>(m) / static_cast<float>(steps)));
        // Every other segment's end is the next one's start and is added there.
        if (k + 2 == points.size()) dots.push_back(b);
    }
    return dots;
}

void DotLineRenderer::Create(LinesController* display, LineBehavior* line) {
    SlotLineRenderer::Create(display, line);
    const engine::MaterialRef mat = TakeMaterial(material);
    rend.clear();
    for (const engine::Vector3& p : DotPositions(PathPoints(), dotDistance)) {
        auto* dot = Creator::CreateSpriteAtPosition(transform(), dotSprite, mat, p, sortingLayerID, sortingOrder);
        dot->gameObject()->setActive(false);
        rend.emplace_back(dot);
    }
    KeepColors();
    SetLineVisible(false);
}

void DotLineRenderer::SetLineRenderOrder(int order) {
    for (const auto& h : rend)
        if (auto* r = h.get()) r->setSortingOrder(order);
}

// Draws the line 3 dots a frame from its first dot to its last, holds it 1.5 s, then clears it the
// same way and holds 1.5 s.
engine::Routine DotLineRenderer::BurnRoutine(float burnDelay, std::function<void()> completeCallBack) {
    if (burnDelay > 0.0f) co_await engine::waitSeconds(burnDelay);
    // Nothing will be drawn, but the callback still runs so that the caller can go on.
    if (!LineSelected() || rend.empty() || cancel_) {
        if (completeCallBack) completeCallBack();
        co_return;
    }
    bool stopped = false;
    // The same flip draws in the first pass and clears in the second, which works because LineBurn
    // has hidden all the dots beforehand.
    for (int pass = 0; pass < 2 && !stopped; ++pass) {
        // Seven dots take three frames: 3, 3 and 1.
        for (std::size_t i = 0; i < rend.size(); i += 3) {
            if (cancel_ || !LineSelected()) {
                stopped = true;
                break;
            }
            for (std::size_t j = i; j < i + 3 && j < rend.size(); ++j)
                if (auto* r = rend[j].get()) r->gameObject()->setActive(!r->gameObject()->activeSelf());
            co_await engine::nextFrame();
        }
        co_await engine::waitSeconds(1.5f);
        // The hold itself is not cut short: a deselection during it is noticed here, before the
        // next pass.
        if (cancel_ || !LineSelected()) stopped = true;
    }
    if (completeCallBack) completeCallBack();
}

// ---- gradient ----

std::shared_ptr<engine::Texture2D> GradientLineRenderer::procLineTexture;

namespace {
// Clamping keeps filtering at an edge from blending in the opposite edge, which would mix the
// gradient's two ends.
std::shared_ptr<engine::Texture2D> lineTextureFormat(int w, int h) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    t->wrapMode = engine::TextureWrapMode::Clamp;
    t->filterMode = engine::FilterMode::Bilinear;
    return t;
}
}  // namespace

// The gradient runs over the height, row 0 at its start and row 15 at its end. Each row has one
// colour along its length, so a piece cut at any width looks alike.
std::shared_ptr<engine::Texture2D> GradientLineRenderer::CreateLinearGradientTexture(const engine::Gradient& gradient) {
    engine::Log::info("Create procedural texture");
    auto t = lineTextureFormat(4096, 16);
    for (int y = 0; y < 16; ++y) {
        const engine::Color32 c(gradient.Evaluate(static_cast<float>(y) / 15.0f));
        for (int x = 0; x < 4096; ++x) t->setPixel(x, y, c);
    }
    t->apply();
    engine::Log::info("line procedural texture created");
    return t;
}

std::shared_ptr<engine::Texture2D> GradientLineRenderer::CreateRadialGradientTexture(const engine::Gradient& gradient) {
    auto t = lineTextureFormat(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance from pixel (16, 16): (31, 16) is at 15 and takes the gradient's end, while
            // the corner (0, 0) is at about 22.6 and stays transparent, which makes the joint
            // round.
            const float dx = static_cast<float>(x - 16), dy = static_cast<float>(y - 16);
            const float r = std::sqrt(dx * dx + dy * dy);
            t->setPixel(x, y, r <= 16.0f ? gradient.Evaluate(r / 15.0f) : engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
        }
    t->apply();
    return t;
}

void GradientLineRenderer::Create(LinesController* display, LineBehavior* line) {
    SlotLineRenderer::Create(display, line);
    const engine::MaterialRef mat = TakeMaterial(material);
    if (!lineTexture) {
        if (!procLineTexture) procLineTexture = CreateLinearGradientTexture(gradient);
        lineTexture = procLineTexture;
    }
    // Unlike the shared line texture, this one is made for each renderer from its own gradient.
    if (!dotTexture) dotTexture = CreateRadialGradientTexture(gradient);
    const std::vector<engine::Vector3> points = PathPoints();
    lSRs.clear();
    dSRs.clear();
    lineSprites.clear();
    const float across = transform()->lossyScale().y;
    const int texW = lineTexture->width(), texH = lineTexture->height();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const engine::Vector3 a = points[i], b = points[i + 1];
        const float len = (b - a).magnitude();
        // A segment longer than the texture is cut at its width and stretched to span the segment.
        const int wanted = static_cast<int>(len * 100.0f);
        // At 100 pixels a unit, 3 units take 300 pixels unstretched. On a texture 4096 wide, 50
        // units want 5000, are cut to 4096 and stretched by about 1.22. The lower bound of 1 keeps
        // the rectangle from being empty when two points coincide.
        const int w = std::clamp(wanted, 1, std::max(1, texW));
        // The pivot is the middle of the left edge, so the sprite starts at a and turns about it
        // towards b.
        auto sprite = engine::Sprite::create(lineTexture, engine::Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(texH)),
                                             {0.0f, 0.5f}, 100.0f);
        lineSprites.push_back(sprite);
        const float along = wanted > w ? len * 100.0f / static_cast<float>(w) : 1.0f;
        // Created without a parent so that the rotation and scale below are world values; this
        // object's own y scale comes in through across.
        auto* seg = Creator::CreateSpriteAtPosition(nullptr, sprite, mat, a, sortingLayerID, sortingOrder);
        const float angle = std::atan2(b.y - a.y, b.x - a.x) * 180.0f / std::numbers::pi_v<float>;
        seg->transform()->setRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
        seg->transform()->setLocalScale({along, across, 1.0f});
        seg->transform()->setParent(transform(), true);
        lSRs.emplace_back(seg);
    }
    dotSprite = engine::Sprite::wholeTexture(dotTexture, 100.0f);
    for (const engine::Vector3& p : points) {
        // One order above the segments, to cover the places where their ends meet.
        auto* joint = Creator::CreateSpriteAtPosition(transform(), dotSprite, mat, p, sortingLayerID, sortingOrder + 1);
        joint->transform()->setRotation(engine::Quaternion::identity());
        dSRs.emplace_back(joint);
    }
    // Joints and segments go into one list so that showing and fading treat them alike. KeepColors
    // must follow, as it stores colours in this list's order.
    rend.clear();
    rend.insert(rend.end(), dSRs.begin(), dSRs.end());
    rend.insert(rend.end(), lSRs.begin(), lSRs.end());
    KeepColors();
    SetLineVisible(false);
}

void GradientLineRenderer::SetLineRenderOrder(int order) {
    for (const auto& h : lSRs)
        if (auto* r = h.get()) r->setSortingOrder(order);
    for (const auto& h : dSRs)
        if (auto* r = h.get()) r->setSortingOrder(order + 1);
}

}  // namespace Spinwell
