#pragma once

#include "engine/core/game_object.h"

namespace Quillnet {

// Shows and hides a popup panel with a scale animation and the dim overlay "Blackin".
class PopUpUtil {
public:
    // Overlay on; the panel grows from 0 to its current scale in 0.3 s (out-back).
    static void ButtonClick(engine::GameObject* panel);
    // Overlay off; the panel shrinks to 0 in 0.2 s (in-back), then is deactivated at its old scale.
    static void ButtonCancel(engine::GameObject* panel);

    static constexpr float kShowSeconds = 0.3f;
    static constexpr float kHideSeconds = 0.2f;

    // The overlay: the last image named "Blackin" among the loaded ones, active or not (each
    // match is logged). nullptr when there is none.
    static engine::GameObject* FindOverlay();
};

}  // namespace Quillnet
