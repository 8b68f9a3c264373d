#pragma once

namespace engine {
class GameObject;
}

namespace Spinwell {
class SlotController;
class SlotControls;
}  // namespace Spinwell

namespace app {

// The slot scene's pay lines under `root`: a world camera and touch pad, the pay-line display with
// the machine's lines (each with a numbered button left of the reels) or every possible line, their
// solid strokes and win label, and the pay-table window opened by a "PayTable" button on `controlPanel`.
void addSlotPayLines(Spinwell::SlotController& slot, Spinwell::SlotControls& controls, engine::GameObject* root,
                     engine::GameObject* controlPanel);

}  // namespace app
