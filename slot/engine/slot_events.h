#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "slot/engine/row_event.h"
#include "slot/toolkit/gui_controller.h"
#include "slot/toolkit/sound_master.h"

namespace Spinwell {

// Plays an effect clip through the scene's kit sound; nothing without a clip or a sound master.
void PlaySlotClip(const SoundMaster::Clip& clip, float delay = 0.0f);

// "coin" below 2, else "coins".
std::string GetMoneyName(std::int64_t count);

// The slot screen's menu buttons, switched off around a spin. The button named "Menu" always stays usable.
class SlotMenuController : public engine::Component {
public:
    // Every button under this object, inactive ones too (collected at start or at first use).
    std::vector<engine::Handle<engine::Button>> buttons;

    SlotMenuController() = default;
    SlotMenuController(const SlotMenuController&) = default;

    void SetControlActivity(bool active);
    static std::string GetMoneyName(std::int64_t count) { return Spinwell::GetMoneyName(count); }

protected:
    void start() override { collect(); }

private:
    void collect();
    bool collected_ = false;
};

// What winning pay rows and scatter rows do (their events name these actions).
class SlotEvents : public engine::Component, public RowEventTarget {
public:
    static inline engine::Handle<SlotEvents> Instance;

    engine::Handle<PopUpsController> chestsTemplate;
    bool autoStartMiniGame = true;  // held; nothing reads it
    SoundMaster::Clip winCoinsSound, bonusSound;

    SlotEvents() = default;
    SlotEvents(const SlotEvents&) = default;

    // Both only play the coins sound; the level progress is the spin flow's.
    void AddLevelProgress_100() { PlaySlotClip(winCoinsSound); }
    void AddLevelProgress_50() { PlaySlotClip(winCoinsSound); }
    void ShowChestMiniGame();
    void ShowFortuneWheel() { PlaySlotClip(bonusSound); }
    void ShowFortuneWheel(bool autoStart) {
        (void)autoStart;
        PlaySlotClip(bonusSound);
    }

    void OnRowAction(SlotEventAction action) override;

protected:
    void awake() override { Instance = this; }
};

}  // namespace Spinwell
