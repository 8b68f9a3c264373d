#pragma once

namespace engine {

// Easing curves of the screen tweens: the shape of the way from the start value (0) to the end
// value (1). "In" curves start slowly, "Out" curves end slowly, "InOut" do both.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The back curves' default overshoot (about 10% past the end).
inline constexpr float kBackOvershoot = 1.70158f;

// The eased share at `t` (0..1), in single precision. Every curve gives 0 at 0 and 1 at 1; the
// back and elastic curves leave 0..1 in between. `overshoot` shapes the back curves only.
float evaluateEase(Ease ease, float t, float overshoot = kBackOvershoot);

// Readable name ("OutBack"), for log lines.
const char* easeName(Ease ease);

}  // namespace engine
