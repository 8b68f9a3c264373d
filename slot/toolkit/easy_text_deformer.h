#pragma once

// Curved and spaced UI text: a mesh effect that re-lays a label's glyphs after the label has built
// them, spreading each line by a fixed spacing and bending every line along a Catmull-Rom spline.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/vertex_helper.h"
#include "slot/toolkit/m_curve.h"

namespace Spinwell {

// A sample of a densely sampled spline.
class CMPos {
public:
    CMPos() = default;
    CMPos(float d, const Vector3& p, const Vector3& derivative) : dist(d), posL(p), firstDer(derivative) {}

    float dist = 0.0f;  // travelled from the start
    Vector3 posL;       // local position
    Vector3 dirToNext;  // from this sample to the next
    Vector3 firstDer;   // the curve's derivative here

    float Dist() const { return dist; }
    const Vector3& PosL() const { return posL; }
    const Vector3& DirToNext() const { return dirToNext; }
    const Vector3& FirstDer() const { return firstDer; }
};

// A straight continuation of a spline beyond one end.
struct EndTangente {
    Vector3 startPosL;
    Vector3 dir;
};

// A Catmull-Rom spline sampled once and read by travelled distance; beyond its ends it runs on along
// its end tangents.
class CatmullRommCurve {
public:
    CatmullRommCurve() = default;
    // At least 2 handles make samples; fewer give an empty curve (length 0, every point the origin).
    CatmullRommCurve(const std::vector<Vector3>& handles, float resolution);

    std::vector<CMPos> controlPositionsExt;
    EndTangente leftTangente, rightTangente;

    float LengthCPE() const { return controlPositionsExt.empty() ? 0.0f : controlPositionsExt.back().dist; }
    Vector3 GetPositionEL(float distance, Vector3& direction) const;
    // Guide lines between the samples, through the transform's local-to-world mapping.
    std::vector<GuideSegment> DisplayCatmullRomSplineEL(const engine::Transform* transform) const;
};

// One glyph: its six vertices (top-left, top-right, bottom-right, bottom-right, bottom-left, top-left).
class VChar {
public:
    std::vector<engine::UIVertex> vertices;
    char32_t lChar = 0;
    int charCode = 0;

    Vector3 BL() const { return vertices[4].position; }
    Vector3 Center() const { return (vertices[0].position + vertices[3].position) * 0.5f; }
    // No visible glyph (a blank, a line break).
    bool IsZero() const { return (vertices[0].position - vertices[3].position).sqrMagnitude() < 1e-10f; }
    void Translate(const Vector3& d);
};

class TextLine {
public:
    std::vector<VChar> vChars;

    Vector3 VFBL() const { return vChars.front().BL(); }                  // first glyph's bottom-left
    Vector3 VLBR() const { return vChars.back().vertices[2].position; }   // last glyph's bottom-right
    Vector3 LineCenter() const;
    Vector3 VFC() const { return vChars.front().Center(); }
    Vector3 VLC() const { return vChars.back().Center(); }
    int CharsCount() const { return static_cast<int>(vChars.size()); }
    std::string CharsToString() const;
};

class EasyTextDeformer : public engine::BaseMeshEffect {
public:
    EasyTextDeformer() = default;
    EasyTextDeformer(const EasyTextDeformer&) = default;

    bool useCurve = true;
    bool rotateSymbols = false;
    bool curveCreated = false;
    bool adjustSpacing = true;
    float m_Spacing = 0.0f;
    std::vector<TextLine> lines;
    engine::Handle<engine::Text> text;
    std::vector<engine::UIVertex> vList;
    float resolut = 0.1f;  // the passes sample at 0.05
    Vector3 basePos;
    std::vector<Vector3> handlesPositions;  // label-local
    std::vector<CatmullRommCurve> curves;
    bool Selected = false;

    float Spacing() const { return m_Spacing; }
    void SetSpacing(float s);
    int HandlesCount() const { return static_cast<int>(handlesPositions.size()); }

    void modifyMesh(engine::VertexHelper& vh) override;
    void ModifyVertices(std::vector<engine::UIVertex>& stream);
    void CreateInitialHandles();
    void SetInitial() { curveCreated = false; }
    void AddPoint(int i);
    void RemovePoint(int i);
    void OnChangeSpline();
    // The guide lines of the curve while the label is selected and the effect enabled.
    std::vector<GuideSegment> Display() const;

protected:
    void remapReferences(const engine::Remap& remap) override;

private:
    engine::Text* findLabel();
    void buildLines(const engine::Text& label, const std::vector<engine::UIVertex>& stream);
    void applySpacing(engine::HorizontalAlign align);
    void ModifyAlongCurve(TextLine& line, bool first, float anchor);
};

}  // namespace Spinwell
