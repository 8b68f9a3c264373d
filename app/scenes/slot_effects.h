#pragma once

namespace engine {
class GameObject;
}

namespace Spinwell {
class SlotController;
class SlotControls;
}

namespace app {

// The slot scene's win-effect pieces under `root`: the symbols' pictures, the effect templates
// (the slot's "spritescale" pulse, "blink" and "jump", and the wild's jump and the scatter's and
// jackpot symbol's blink as their own), the particle template and the jump targets.
void addSlotWinEffects(Spinwell::SlotController& slot, engine::GameObject* root);

// The jackpot display above the reels (title, the Mega amount, a glow, two coin bursts), a
// celebration template per jackpot and a message box per jackpot in the scene's window layer.
void addSlotJackpotWin(Spinwell::SlotControls& controls, engine::GameObject* root);

}  // namespace app
