#pragma once

#include "engine/math/color.h"

namespace engine {

// Each channel clamped to 0..1, times 255, rounded half to even.
inline Color32 toColor32(Color c) { return Color32(c); }

// Each byte divided by 255.
inline Color toColor(Color32 c) { return Color(c); }

}  // namespace engine
