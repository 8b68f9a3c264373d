#pragma once

#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/gradient.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"

namespace engine {

enum class LineTextureMode { Stretch, Tile, DistributePerSegment, RepeatPerSegment };

// A stroke through points (the slot's pay lines). The points are world positions
// (useWorldSpace, the default) or positions in the object's space. The width along the line is
// widthCurve(t) x widthMultiplier and the colour colorGradient(t), t running 0..1 from the first
// point to the last; startWidth/endWidth and startColor/endColor set a straight curve and a
// two-key gradient.
class LineRenderer : public Renderer {
public:
    LineRenderer();
    LineRenderer(const LineRenderer&) = default;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void setPositionCount(int count);
    void setPosition(int index, Vector3 p);  // out of range: a log line
    Vector3 getPosition(int index) const;    // out of range: zero
    const std::vector<Vector3>& positions() const { return positions_; }
    void setPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    // The points in world space whatever useWorldSpace says.
    std::vector<Vector3> worldPositions() const;

    bool useWorldSpace = true;
    // The last point joins the first.
    bool loop = false;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    // Extra vertices rounding each corner and each end (0: sharp).
    int numCornerVertices = 0;
    int numCapVertices = 0;

    float startWidth() const;
    float endWidth() const;
    void setStartWidth(float w);
    void setEndWidth(float w);
    AnimationCurve widthCurve;
    float widthMultiplier = 1.0f;
    // Width at t (0..1 along the line).
    float widthAt(float t) const { return widthCurve.Evaluate(t) * widthMultiplier; }

    Color startColor() const { return colorGradient.Evaluate(0.0f); }
    Color endColor() const { return colorGradient.Evaluate(1.0f); }
    void setStartColor(Color c);
    void setEndColor(Color c);
    Gradient colorGradient;
    Color colorAt(float t) const { return colorGradient.Evaluate(t); }

    // The points' box widened by half the widest width.
    Bounds bounds() const override;
    std::string kind() const override { return "line"; }
    std::string describe() const override;

private:
    void setEnds(Color start, Color end);

    std::vector<Vector3> positions_;
};

}  // namespace engine
