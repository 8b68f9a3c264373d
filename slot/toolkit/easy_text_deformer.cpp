/*
 * Spaces out a label's glyphs and bends its lines along a spline while the UI mesh is being built.
 * The mesh arrives as a triangle stream, is cut into lines of glyphs with the help of the label's
 * layout, spaced, laid along the curve, and flattened back into the stream. The lines and the
 * curve are rebuilt on each such pass, while the handle positions persist and define the shape.
 * The curve stores sampled points with their running distance, which lets a glyph's horizontal
 * place be read as a length along the curve.
 */
#include "slot/toolkit/easy_text_deformer.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/math/quaternion.h"
#include "engine/text/glyph_layout.h"

namespace Spinwell {
namespace {

// Beyond this many samples per span a resolution is taken as a mistake (it would sample for ever).
constexpr int kMaxStepsPerSpan = 10000;

// The first byte tells the length and each further byte carries six bits. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// ---- CatmullRommCurve ----

CatmullRommCurve::CatmullRommCurve(const std::vector<Vector3>& handles, float resolution) {
    // With fewer than two handles the curve stays empty; the lookups below check for that.
    if (handles.size() < 2) return;
    std::vector<Vector3> cp;
    cp.reserve(handles.size() + 2);
    // Each end handle is doubled, because a span needs a neighbour on both sides and the outer
    // spans have none of their own. Four handles give six control points and three spans.
    cp.push_back(handles.front());
    cp.insert(cp.end(), handles.begin(), handles.end());
    cp.push_back(handles.back());
    const int count = static_cast<int>(cp.size());

    const float perSpan = resolution > 0.0f ? 1.0f / resolution : 0.0f;
    int steps = 0;
    // Written as a negation so that NaN would fail it too. Zero, negative values and anything
    // above 1 also end up here.
    if (!(perSpan >= 1.0f)) {
        engine::Log::warning("CatmullRommCurve: resolution " + std::to_string(resolution) +
                             " gives no samples per span; one is taken");
        steps = 1;
        resolution = 1.0f;
    } else if (perSpan > static_cast<float>(kMaxStepsPerSpan)) {
        engine::Log::warning("CatmullRommCurve: resolution " + std::to_string(resolution) + " is too fine; " +
                             std::to_string(kMaxStepsPerSpan) + " samples per span are taken");
        steps = kMaxStepsPerSpan;
        resolution = 1.0f / static_cast<float>(steps);
    } else {
        // The fraction is dropped. A resolution of 0.05 gives 20 steps, the last of them at t = 1,
        // on the span's end handle.
        steps = static_cast<int>(perSpan);
    }

    auto& s = controlPositionsExt;
    // The start point is stored twice at distance 0, and the end point is appended once more after
    // the loop. These doubles act as outer neighbours when GetPositionEL interpolates between
    // samples.
    s.emplace_back(0.0f, cp[0], Vector3::zero());
    s.emplace_back(0.0f, cp[1], Vector3::zero());
    float dist = 0.0f;
    for (int i = 1; i <= count - 3; ++i) {
        const Vector3& p0 = cp[static_cast<std::size_t>(MCurve::ClampListPos(i - 1, count))];
        const Vector3& p1 = cp[static_cast<std::size_t>(i)];
        const Vector3& p2 = cp[static_cast<std::size_t>(MCurve::ClampListPos(i + 1, count))];
        const Vector3& p3 = cp[static_cast<std::size_t>(MCurve::ClampListPos(i + 2, count))];
        for (int k = 1; k <= steps; ++k) {
            const float t = static_cast<float>(k) * resolution;
            const Vector3 p = CatmullRom(p0, p1, p2, p3, t);
            // This reference is finished with before emplace_back, which may reallocate the vector
            // and leave it dangling.
            CMPos& prev = s.back();
            prev.dirToNext = p - prev.posL;
            // Length is summed over straight chords, so it approaches the true arc length as the
            // resolution gets finer.
            dist += prev.dirToNext.magnitude();
            s.emplace_back(dist, p, CatmullRomDerivative(p0, p1, p2, p3, t));
        }
    }
    s.emplace_back(dist, cp.back(), Vector3::zero());

    const std::size_t n = s.size();  // at least 3
    // The loop sets directions only from s[1] to s[n - 3]. The first point and the last two borrow
    // from their nearest neighbour, and both tangents point outwards, away from the curve.
    s[0].dirToNext = s[1].dirToNext;
    s[n - 1].dirToNext = s[n - 3].dirToNext;
    s[n - 2].dirToNext = s[n - 3].dirToNext;
    leftTangente = {s[0].posL, -s[1].dirToNext};
    rightTangente = {s[n - 1].posL, s[n - 3].dirToNext};
}

Vector3 CatmullRommCurve::GetPositionEL(float distance, Vector3& direction) const {
    const auto& s = controlPositionsExt;
    if (s.size() < 3) {
        direction = Vector3::zero();
        return s.empty() ? Vector3::zero() : s.front().posL;
    }
    const float L = LengthCPE();
    if (distance < 0.0f) {
        direction = -leftTangente.dir;
        direction.z = 0.0f;
        // The distance is negative here, so subtracting moves outwards along the tangent: -10
        // lands 10 units before the start. The direction is negated above to keep it pointing the
        // way the curve runs.
        return leftTangente.startPosL - leftTangente.dir.normalized() * distance;
    }
    if (distance > L) {
        direction = rightTangente.dir;
        return rightTangente.startPosL + rightTangente.dir.normalized() * (distance - L);
    }
    const int n = static_cast<int>(s.size());
    // Finds the first sample lying strictly beyond the distance; the wanted point is between it
    // and the one before. With samples at 4 and 6, a distance of 5 gives t = 0.5. At exactly the
    // full length no sample is beyond, so i stays at the last point, whose distance equals its
    // predecessor's, and t becomes 0. The modulo then only keeps the neighbour indices in range.
    int i = n - 1;
    for (int k = 0; k <= n - 2; ++k) {
        if (s[static_cast<std::size_t>(k)].dist > distance) {
            i = k;
            break;
        }
    }
    const int j = (i - 1 + n) % n;
    const float dj = s[static_cast<std::size_t>(j)].dist;
    const float di = s[static_cast<std::size_t>(i)].dist;
    const float t = di == dj ? 0.0f : std::clamp((distance - dj) / (di - dj), 0.0f, 1.0f);
    direction = s[static_cast<std::size_t>(i)].dirToNext;
    return CatmullRom(s[static_cast<std::size_t>((i - 2 + n) % n)].posL, s[static_cast<std::size_t>(j)].posL,
                      s[static_cast<std::size_t>(i % n)].posL, s[static_cast<std::size_t>((i + 1) % n)].posL, t);
}

std::vector<GuideSegment> CatmullRommCurve::DisplayCatmullRomSplineEL(const engine::Transform* transform) const {
    std::vector<GuideSegment> out;
    // Without a transform the points are returned in local space.
    auto world = [transform](const Vector3& p) { return transform ? transform->transformPoint(p) : p; };
    for (std::size_t i = 1; i < controlPositionsExt.size(); ++i)
        out.emplace_back(world(controlPositionsExt[i - 1].posL), world(controlPositionsExt[i].posL));
    return out;
}

// ---- glyphs and lines ----

void VChar::Translate(const Vector3& d) {
    for (auto& v : vertices) v.position = v.position + d;
}

Vector3 TextLine::LineCenter() const {
    // The height is that of the line's left end, not an average of both ends.
    const Vector3 bl = VFBL();
    return {(bl.x + VLBR().x) * 0.5f, bl.y, 0.0f};
}

std::string TextLine::CharsToString() const {
    std::string out;
    for (const VChar& c : vChars) appendUtf8(out, c.lChar);
    return out;
}

// ---- EasyTextDeformer ----

engine::Text* EasyTextDeformer::findLabel() {
    if (!text) text = getComponent<engine::Text>();
    return text.get();
}

void EasyTextDeformer::SetSpacing(float s) {
    // Nothing moves yet; the new spacing is applied when the label next rebuilds its mesh.
    m_Spacing = s;
    OnChangeSpline();
}

void EasyTextDeformer::modifyMesh(engine::VertexHelper& vh) {
    if (!findLabel()) return;  // only labels have lines to lay out
    std::vector<engine::UIVertex> stream;
    vh.getUIVertexStream(stream);
    if (enabled()) ModifyVertices(stream);
    // The helper must be emptied first, or the changed triangles would be added on top of the old
    // ones. A disabled component passes the stream through unchanged.
    vh.clear();
    vh.addUIVertexTriangleStream(stream);
}

void EasyTextDeformer::ModifyVertices(std::vector<engine::UIVertex>& stream) {
    // Stored before the early returns, so vList holds the unchanged mesh whenever nothing is
    // deformed.
    vList = stream;
    const bool spacing = adjustSpacing && m_Spacing != 0.0f;
    if (stream.size() < 6 || !(useCurve || spacing)) return;
    engine::Text* label = findLabel();
    if (!label) return;

    buildLines(*label, stream);
    const engine::HorizontalAlign align = engine::horizontalOf(label->alignment());
    // Spacing goes before the curve, because each glyph's place on the curve is taken from its x
    // position, which has to include the spacing.
    if (spacing) applySpacing(align);

    if (useCurve && !lines.empty()) {
        CreateInitialHandles();
        curves.clear();
        if (HandlesCount() < 2) {
            engine::Log::warning("EasyTextDeformer " + name() + ": the curve needs at least 2 handles; the text stays straight");
        } else {
            curves.emplace_back(handlesPositions, 0.05f);
            const TextLine& first = lines.front();
            Vector3 base;
            float anchor = 0.0f;
            // The alignment picks which point of the first line is tied to which part of the
            // curve: left to its start, centre to its middle, right to its end. On a centred curve
            // of length 200, a glyph starting 30 left of the line's centre sits at 100 - 30 = 70.
            switch (align) {
                case engine::HorizontalAlign::Left: base = first.VFBL(); anchor = 0.0f; break;
                case engine::HorizontalAlign::Center: base = first.LineCenter(); anchor = 0.5f; break;
                case engine::HorizontalAlign::Right: base = first.VLBR(); anchor = 1.0f; break;
            }
            basePos = {base.x, base.y, 0.0f};
            for (std::size_t k = 0; k < lines.size(); ++k) ModifyAlongCurve(lines[k], k == 0, anchor);
        }
    }

    // The stream is written anew from the kept glyphs, so it can be shorter than the one received.
    stream.clear();
    for (const TextLine& line : lines)
        for (const VChar& c : line.vChars) stream.insert(stream.end(), c.vertices.begin(), c.vertices.end());
    vList = stream;
}

void EasyTextDeformer::buildLines(const engine::Text& label, const std::vector<engine::UIVertex>& stream) {
    lines.clear();
    const engine::GlyphLayout layout = label.layout();
    const std::size_t chars = layout.glyphs.size();
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        const std::size_t from = static_cast<std::size_t>(std::max(0, layout.lines[l].startCharIdx));
        const std::size_t to =
            l + 1 < layout.lines.size() ? static_cast<std::size_t>(std::max(0, layout.lines[l + 1].startCharIdx)) : chars;
        TextLine line;
        // Glyph c owns vertices 6c to 6c + 5, so glyph 3 has 18 to 23. The last test stops the
        // loop when the mesh has fewer quads than the layout has glyphs.
        for (std::size_t c = from; c < to && c < chars && 6 * c + 5 < stream.size(); ++c) {
            VChar v;
            v.vertices.assign(stream.begin() + static_cast<std::ptrdiff_t>(6 * c),
                              stream.begin() + static_cast<std::ptrdiff_t>(6 * c + 6));
            v.lChar = layout.glyphs[c].character;
            v.charCode = static_cast<int>(v.lChar);
            // Dropped glyphs do not count in spacing, and a line left with none is not kept, so
            // later steps always find a first and last glyph.
            if (!v.IsZero()) line.vChars.push_back(std::move(v));
        }
        if (!line.vChars.empty()) lines.push_back(std::move(line));
    }
}

void EasyTextDeformer::applySpacing(engine::HorizontalAlign align) {
    const float s = m_Spacing;
    for (TextLine& line : lines) {
        const int n = line.CharsCount();
        // The shift keeps the aligned point in place as the line widens. Five glyphs with spacing
        // 4 move by -8, -4, 0, 4, 8 when centred, and by -16 up to 0 when right-aligned.
        float shift = 0.0f;
        if (align == engine::HorizontalAlign::Center) shift = static_cast<float>(n - 1) / 2.0f * s;
        if (align == engine::HorizontalAlign::Right) shift = static_cast<float>(n - 1) * s;
        for (int i = 0; i < n; ++i)
            line.vChars[static_cast<std::size_t>(i)].Translate({static_cast<float>(i) * s - shift, 0.0f, 0.0f});
    }
}

void EasyTextDeformer::ModifyAlongCurve(TextLine& line, bool first, float anchor) {
    const CatmullRommCurve& curve = curves.front();
    const float lineBottom = line.VFBL().y;
    const float baseHeight = first ? basePos.y : lineBottom;
    // Lines below the first follow the same curve and are then lowered straight down by their
    // distance from the base, not along the normal. With the base at 0 and a line bottom at -30, a
    // glyph whose corner is at -34 gets h = -4 along the normal and -30 vertically.
    const float shift = lineBottom - basePos.y;
    const float lengthShare = curve.LengthCPE() * anchor;
    for (VChar& c : line.vChars) {
        const Vector3 bl = c.BL();
        Vector3 dir;
        const Vector3 point = curve.GetPositionEL((bl.x - basePos.x) + lengthShare, dir);
        // The direction turned a quarter counterclockwise: a curve running right has its normal
        // pointing up.
        const Vector3 normal = Vector3(-dir.y, dir.x, 0.0f).normalized();
        const float h = bl.y - baseHeight;
        const Vector3 target{point.x + h * normal.x, point.y + h * normal.y + shift, point.z};
        c.Translate(target - bl);
        // Rotation comes after the move and pivots on target, where the glyph's bottom left corner
        // now lies, so that corner stays put. A zero direction has no angle and is skipped.
        if (rotateSymbols && dir.sqrMagnitude() > 0.0f) {
            const engine::Quaternion q = engine::Quaternion::FromToRotation(Vector3(1.0f, 0.0f, 0.0f), dir);
            for (auto& v : c.vertices) v.position = target + q * (v.position - target);
        }
    }
}

void EasyTextDeformer::CreateInitialHandles() {
    // Handles are laid out once; later passes keep whatever edits were made to them.
    if (curveCreated) return;
    engine::Log::info("create initial curve");
    findLabel();
    if (lines.empty()) {
        engine::Log::warning("EasyTextDeformer " + name() + ": no glyphs yet to lay the curve along");
        // The flag stays unset, so a later call can try again.
        return;
    }
    const Vector3 bl = lines.front().VFBL();
    const Vector3 br = lines.front().VLBR();
    const Vector3 a{bl.x, bl.y, 0.0f};
    const Vector3 b{br.x, br.y, 0.0f};
    // The handles divide the first line's bottom edge into equal thirds, for example x = 0, 30, 60
    // and 90, so the curve begins straight.
    handlesPositions = {a, a + (b - a) / 3.0f, a + (b - a) * 2.0f / 3.0f, b};
    curveCreated = true;
}

// Inserts the midpoint between handle i and the next one. Only the list changes; the curve follows
// at the next mesh rebuild.
void EasyTextDeformer::AddPoint(int i) {
    engine::Log::info("Add point: " + std::to_string(i));
    if (i < 0 || i + 1 >= HandlesCount()) return;  // no next handle to halve towards
    const Vector3 mid = (handlesPositions[static_cast<std::size_t>(i)] + handlesPositions[static_cast<std::size_t>(i + 1)]) * 0.5f;
    handlesPositions.insert(handlesPositions.begin() + i + 1, mid);
}

// Removal may leave fewer than two handles. The initial ones are not created again, and the text
// is then laid out without a curve.
void EasyTextDeformer::RemovePoint(int i) {
    engine::Log::info("Remove point: " + std::to_string(i));
    if (i < 0 || i >= HandlesCount()) return;
    handlesPositions.erase(handlesPositions.begin() + i);
}

void EasyTextDeformer::OnChangeSpline() {
    if (engine::Text* label = findLabel()) label->setVerticesDirty();
}

std::vector<GuideSegment> EasyTextDeformer::Display() const {
    std::vector<GuideSegment> out;
    // The segments come from the curve of the last mesh pass, so handle edits appear only after a
    // rebuild.
    if (!Selected || !enabled()) return out;
    for (const CatmullRommCurve& c : curves) {
        auto segments = c.DisplayCatmullRomSplineEL(transform());
        out.insert(out.end(), segments.begin(), segments.end());
    }
    return out;
}

void EasyTextDeformer::remapReferences(const engine::Remap& remap) { remap(text); }

}  // namespace Spinwell
