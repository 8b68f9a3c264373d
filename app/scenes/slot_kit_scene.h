#pragma once

#include "engine/core/scene.h"
#include "slot/toolkit/gui_controller.h"

namespace app {

// The slot screens' kit layer on its own: a world "Info" button behind the touch pad opens the
// pay-table window, whose Close asks with a message box before it closes.
void buildSlotKit(engine::Scene& scene);

// The pay-table window of that screen.
class InfoWindow : public Spinwell::PopUpsController {
public:
    InfoWindow() = default;
    InfoWindow(const InfoWindow&) = default;

    // Bound to the window's Close button.
    void AskClose();
};

}  // namespace app
