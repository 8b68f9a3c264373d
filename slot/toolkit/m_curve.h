#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/ui_event.h"
#include "slot/toolkit/ease_anim.h"
#include "slot/toolkit/tween_scene.h"

namespace Spinwell {

// A straight guide line piece in world space (paths are shown as guide lines only).
using GuideSegment = std::pair<Vector3, Vector3>;

// The uniform Catmull-Rom point at t of four control points.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t);
// Its derivative with respect to t.
Vector3 CatmullRomDerivative(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t);

// A path through editable handle points.
class MCurve {
public:
    MCurve() = default;
    explicit MCurve(std::vector<Vector3> handles) : handlesPositions(std::move(handles)) {}
    virtual ~MCurve() = default;

    std::vector<Vector3> handlesPositions;
    std::vector<Vector3> controlPositions;
    std::vector<float> distances;

    int HandlesCount() const { return static_cast<int>(handlesPositions.size()); }
    float Length() const { return distances.empty() ? 0.0f : distances.back(); }

    virtual void RemovePoint(int index);
    virtual void AddPoint(int index);
    virtual void ChangePoint(int index, const Vector3& position);
    virtual void AddPoint(const Vector3& position);
    virtual Vector3 GetPosition(float distance) const;
    virtual std::vector<Vector3> GetPositions(int count) const;
    // The guide lines through the transform's local-to-world mapping.
    virtual std::vector<GuideSegment> Display(const engine::Transform* transform) const;

    Vector3 GetHandlePosition(int index) const;
    static int ClampListPos(int pos, int count);

protected:
    bool validHandle(int index) const { return index >= 0 && index < HandlesCount(); }
    // distances[i] = length of the polygon through points 0..i.
    static std::vector<float> cumulativeDistances(const std::vector<Vector3>& points);
};

// A Catmull-Rom spline read by distance travelled along its control polygon.
class CRCurve : public MCurve {
public:
    explicit CRCurve(std::vector<Vector3> handles);

    void RemovePoint(int index) override;
    void AddPoint(int index) override;
    void ChangePoint(int index, const Vector3& position) override;
    void AddPoint(const Vector3& position) override;
    Vector3 GetPosition(float distance) const override;
    std::vector<Vector3> GetPositions(int count) const override;
    std::vector<GuideSegment> Display(const engine::Transform* transform) const override;

private:
    void rebuild();
};

// Straight lines between the handles.
class MultiLine : public MCurve {
public:
    explicit MultiLine(std::vector<Vector3> handles);
    std::vector<GuideSegment> Display(const engine::Transform* transform) const override;
};

enum class DisplayMode : int { None = 0, Display = 1, DisplaySelected = 2 };

// A scene's spline, and moving objects along it.
class SceneCurve : public engine::Component {
public:
    SceneCurve() = default;
    SceneCurve(const SceneCurve& other);

    std::unique_ptr<CRCurve> curve;
    DisplayMode displayMode = DisplayMode::Display;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool created = false;
    engine::UIEvent<> ChangeCurveEvent;
    bool selected = false;  // set by an editor while the object is selected

    bool Created() const { return created; }
    int HandlesCount() const { return curve ? curve->HandlesCount() : 0; }
    float Length() const { return curve && created ? curve->Length() : 0.0f; }
    CRCurve* Curve() const { return curve.get(); }

    void RemovePoint(int index);
    void AddPoint(int index);
    void AddPoint(const Vector3& position);
    void ChangePoint(int index, const Vector3& position);
    Vector3 GetHandlePosition(int index) const;
    void SetInitial();
    // The spline's guide lines when they are to be shown.
    std::vector<GuideSegment> Display() const;

    // Along the path by a value tween over `time`.
    void MoveAlongPath(const SceneObject& object, engine::Handle<engine::Transform> frame, float time, float delay,
                       EaseAnim ease, std::function<void()> completion);
    // Along the path from startSpeed to endSpeed at constant acceleration, one step per frame.
    void MoveAlongPath(const SceneObject& object, engine::Handle<engine::Transform> frame, float startSpeed,
                       float endSpeed, float delay, std::function<void()> completion);

protected:
    void awake() override;

private:
    engine::Routine speedRoutine(SceneObject object, engine::Handle<engine::Transform> frame, float startSpeed,
                                 float endSpeed, std::function<void()> completion);
    void place(const SceneObject& object, const engine::Handle<engine::Transform>& frame, float distance) const;
};

// Point-list generators.
class ProcCurve {
public:
    static std::vector<Vector3> SimpleCurve2D(int count, const Vector3& start, const Vector3& end, float h);
    static std::vector<engine::Vector2> ArcCurve2D(int n, engine::Vector2 start, engine::Vector2 end, float h);
    static std::vector<Vector3> CirclePointsAroundZ(int count, const Vector3& start, const Vector3& centre,
                                                    float angleDeg);
    static std::vector<engine::Vector2> GetTangenteToCircleFromOuterPoint(engine::Vector2 centre, float radius,
                                                                          engine::Vector2 point);
    static engine::Vector2 Perpendicular(engine::Vector2 v, bool counterClockwise);
    static std::vector<Vector3> ArcPoints(int count, const Vector3& centre, float radius, float startAngleDeg,
                                          float endAngleDeg);
    static std::vector<Vector3> ArcPoints(int count, const Vector3& centre, float radius, const Vector3& startPoint,
                                          const Vector3& endPoint);
    static std::vector<Vector3> HelixPoints(int count, const Vector3& point, float angleDeg, float growth);
};

}  // namespace Spinwell
