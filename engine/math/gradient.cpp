/*
 * Samples a gradient by looking up colour and alpha separately in two sorted key lists and joining
 * the results. setKeys trims, clamps and sorts the lists, and Evaluate relies on that order
 * without checking it. Both lookups share one template that takes a getter for the keyed value.
 */
#include "engine/math/gradient.h"

#include <algorithm>

#include "engine/math/mathf.h"

namespace engine {
namespace {

// The keyed value at t: held before the first and after the last key; blended or stepped between.
template <class Key, class Value, class Get>
Value evaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Value none) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    // Here t lies strictly between the first and last times, so the search ends at a valid key
    // with another before it. For keys at 0.2 and 0.6, t = 0.3 blends with f = 0.25.
    std::size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (mode == GradientMode::Fixed) return get(b);
    float span = b.time - a.time;
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * f;
}

}  // namespace

Gradient::Gradient() {
    setKeys({{Color::white(), 0.0f}, {Color::white(), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
}

void Gradient::setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // The cut precedes the sort, so the first 8 keys as given survive, not the 8 earliest.
    if (colorKeys.size() > kMaxKeys) colorKeys.resize(kMaxKeys);
    if (alphaKeys.size() > kMaxKeys) alphaKeys.resize(kMaxKeys);
    // A NaN time would break the ordering that the sort needs.
    for (auto& k : colorKeys) k.time = k.time == k.time ? Mathf::Clamp01(k.time) : 0.0f;
    for (auto& k : alphaKeys) k.time = k.time == k.time ? Mathf::Clamp01(k.time) : 0.0f;
    // Stability keeps keys with equal times in the given order, so two of them can form a hard
    // edge.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    float t = time == time ? Mathf::Clamp01(time) : 0.0f;
    Color rgb = evaluateKeys(
        colorKeys_, t, mode, [](const GradientColorKey& k) { return Color(k.color.r, k.color.g, k.color.b, 0.0f); },
        Color(1, 1, 1, 0));
    float a = evaluateKeys(alphaKeys_, t, mode, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
    return {rgb.r, rgb.g, rgb.b, a};
}

}  // namespace engine
