/*
 * Turns UTF-8 text into positioned glyph boxes by arithmetic on one shared set of metrics.
 * layoutGlyphs decodes the text to code points, splits them into line ranges at newlines, then
 * walks the lines downwards with y pointing up. The metrics live in a static that setFontMetrics
 * overwrites, so a change reaches only layouts made afterwards.
 */
#include "engine/text/glyph_layout.h"

#include "engine/math/mathf.h"

namespace engine {
namespace {

FontMetrics& metrics() {
    static FontMetrics m;
    return m;
}

bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x00A0; }

}  // namespace

const FontMetrics& fontMetrics() { return metrics(); }
void setFontMetrics(const FontMetrics& m) { metrics() = m; }

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte matches no case and gets 0, which fails below.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (n >> 6) == 2;
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            // Only one byte is skipped, so a valid character right after a broken sequence is
            // still decoded.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

GlyphLayout layoutGlyphs(std::string_view utf8, const GlyphLayoutSettings& s) {
    const FontMetrics& m = fontMetrics();
    const std::u32string text = decodeUtf8(utf8);
    const float advance = m.advance * s.fontSize;
    const float lineStep = m.lineHeight * s.fontSize * s.lineSpacing;

    // Lines: [start, end) character ranges, the break itself not counted.
    struct Range {
        std::size_t start, end;
    };
    // Starting with one empty range gives an empty text one line, and "a\n" two.
    std::vector<Range> ranges{{0, 0}};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            ranges.back().end = i;
            ranges.push_back({i + 1, i + 1});
        } else {
            ranges.back().end = i + 1;
        }
    }

    GlyphLayout out;
    const float total = lineStep * static_cast<float>(ranges.size());
    float top = s.vertical == VerticalAlign::Upper    ? s.box.yMax()
                : s.vertical == VerticalAlign::Middle ? s.box.center().y + total / 2.0f
                                                      : s.box.yMin() + total;
    float minX = Mathf::Infinity, maxX = Mathf::NegativeInfinity;
    out.glyphs.reserve(text.size());
    for (const Range& r : ranges) {
        const float width = advance * static_cast<float>(r.end - r.start);
        float x = s.horizontal == HorizontalAlign::Left     ? s.box.xMin()
                  : s.horizontal == HorizontalAlign::Center ? s.box.center().x - width / 2.0f
                                                            : s.box.xMax() - width;
        minX = Mathf::Min(minX, x);
        maxX = Mathf::Max(maxX, x + width);
        out.lines.push_back({static_cast<int>(r.start), top, lineStep});
        // The line's spare height is split evenly above and below the glyphs. At font size 10 with
        // the default metrics the step is 11.5 and the glyph 10, so the baseline lies 0.75 + 8
        // below the top.
        const float baseline = top - (lineStep - (m.ascent + m.descent) * s.fontSize) / 2.0f - m.ascent * s.fontSize;
        for (std::size_t i = r.start; i < r.end; ++i) {
            GlyphQuad q;
            q.character = text[i];
            if (blank(text[i])) {
                q.topLeft = q.bottomRight = {x, baseline};
            } else {
                q.topLeft = {x, baseline + m.ascent * s.fontSize};
                q.bottomRight = {x + advance, baseline - m.descent * s.fontSize};
            }
            out.glyphs.push_back(q);
            x += advance;
        }
        // The last line has no break; the others add theirs here, which keeps glyph indices equal
        // to character indices.
        if (r.end < text.size()) out.glyphs.push_back({text[r.end], {x, baseline}, {x, baseline}});  // the break
        top -= lineStep;
    }
    // The loop has lowered top by total, so it is now the bottom edge.
    out.extent = Rect::MinMaxRect(minX, top, maxX, top + total);
    return out;
}

}  // namespace engine
