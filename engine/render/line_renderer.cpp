/*
 * Keeps a line's points, widths and colours and answers queries derived from them. Points stay in
 * positions_ as given; worldPositions() carries them into the world when needed, and bounds()
 * builds on its result. Width is a curve times a multiplier, so setting one end rewrites both.
 */
#include "engine/render/line_renderer.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

LineRenderer::LineRenderer() : widthCurve(AnimationCurve::Constant(0.0f, 1.0f, 1.0f)) {}

// A negative count is taken as 0, since the cast to size_t would turn it into a huge size.
void LineRenderer::setPositionCount(int count) { positions_.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }

void LineRenderer::setPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer on \"" + name() + "\": no point " + std::to_string(index) + " (of " +
                   std::to_string(positionCount()) + ")");
        return;
    }
    positions_[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return positions_[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return positions_;
    std::vector<Vector3> out = positions_;
    Matrix4x4 m = transform()->localToWorldMatrix();
    for (Vector3& p : out) p = m.multiplyPoint3x4(p);
    return out;
}

float LineRenderer::startWidth() const { return widthAt(0.0f); }
float LineRenderer::endWidth() const { return widthAt(1.0f); }

void LineRenderer::setStartWidth(float w) {
    // Read before the multiplier is reset, or the far end would change width. With a constant
    // curve of 1 and a multiplier of 3, setStartWidth(1) gives a straight curve from 1 to 3; keys
    // in between are lost.
    float end = endWidth();
    widthMultiplier = 1.0f;
    widthCurve = AnimationCurve::Linear(0.0f, w, 1.0f, end);
}

void LineRenderer::setEndWidth(float w) {
    float start = startWidth();
    widthMultiplier = 1.0f;
    widthCurve = AnimationCurve::Linear(0.0f, start, 1.0f, w);
}

void LineRenderer::setEnds(Color start, Color end) {
    // Replaces the whole gradient, so colour and alpha keys between the ends are dropped.
    colorGradient.mode = GradientMode::Blend;
    colorGradient.setKeys({{start, 0.0f}, {end, 1.0f}}, {{start.a, 0.0f}, {end.a, 1.0f}});
}

void LineRenderer::setStartColor(Color c) { setEnds(c, endColor()); }
void LineRenderer::setEndColor(Color c) { setEnds(startColor(), c); }

Bounds LineRenderer::bounds() const {
    std::vector<Vector3> points = worldPositions();
    if (points.empty()) return Bounds(transform()->position(), Vector3::zero());
    Bounds b(points.front(), Vector3::zero());
    for (const Vector3& p : points) b.encapsulate(p);
    float widest = 0.0f;
    // Absolute values, so a negative key or multiplier still widens the box.
    for (const Keyframe& k : widthCurve.keys()) widest = Mathf::Max(widest, Mathf::Abs(k.value));
    b.expand(widest * Mathf::Abs(widthMultiplier));
    return b;
}

std::string LineRenderer::describe() const { return std::to_string(positions_.size()) + " points"; }

}  // namespace engine
