#pragma once

#include <vector>

#include "engine/math/color.h"

namespace engine {

struct GradientColorKey {
    Color color = Color::white();
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

enum class GradientMode {
    Blend,  // linear between the keys around the position
    Fixed,  // the colour of the first key at or after the position: steps at each key's time
};

// Colours along a position from 0 to 1, from colour keys and alpha keys kept apart (up to 8
// each, sorted by time). Before the first key a key's value holds, after the last one too. A new
// gradient is opaque white from end to end.
class Gradient {
public:
    static constexpr std::size_t kMaxKeys = 8;

    Gradient();

    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    // Keys beyond the first 8 are dropped; times are clamped to 0..1 and the keys sorted. No
    // colour keys count as white, no alpha keys as opaque.
    void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    GradientMode mode = GradientMode::Blend;

    // The colour at `time` (clamped to 0..1; NaN counts as 0).
    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
