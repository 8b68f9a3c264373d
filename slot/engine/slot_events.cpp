/*
 * Plays the slot's effect clips, switches the menu buttons on and off, and carries out the actions
 * that winning rows name. OnRowAction maps an action value to a method that ends in a clip or a
 * pop-up, and either is skipped quietly when its controller, clip or template is absent. The
 * button list is gathered once, on first need, and then reused.
 */
#include "slot/engine/slot_events.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Spinwell {

void PlaySlotClip(const SoundMaster::Clip& clip, float delay) {
    auto* sound = SoundMaster::Instance.get();
    // The completion form: the two-argument play is the platform's click, not this clip.
    if (sound && clip) sound->PlayClip(delay, clip, SoundMaster::Action{});
}

std::string GetMoneyName(std::int64_t count) { return count < 2 ? "coin" : "coins"; }

void SlotMenuController::collect() {
    if (collected_) return;
    // Set before the search, so a list that comes out empty is not searched for again, and buttons
    // assigned beforehand are kept.
    collected_ = true;
    if (!buttons.empty()) return;
    for (auto* b : getComponentsInChildren<engine::Button>(true)) buttons.emplace_back(b);
}

void SlotMenuController::SetControlActivity(bool active) {
    collect();
    // Dropped from the list for good, so the loop below never changes its state.
    std::erase_if(buttons, [](const engine::Handle<engine::Button>& h) {
        const auto* b = h.get();
        return b && b->gameObject()->name() == "Menu";
    });
    for (const auto& h : buttons)
        if (auto* b = h.get()) b->setInteractable(active);
}

void SlotEvents::ShowChestMiniGame() {
    auto* gui = GuiController::Instance.get();
    auto* t = chestsTemplate.get();
    if (!gui || !t) return;
    gui->ShowPopUp(t);
}

void SlotEvents::OnRowAction(SlotEventAction action) {
    switch (action) {
        case SlotEventAction::AddLevelProgress_100: AddLevelProgress_100(); break;
        case SlotEventAction::AddLevelProgress_50: AddLevelProgress_50(); break;
        case SlotEventAction::ShowChestMiniGame: ShowChestMiniGame(); break;
        case SlotEventAction::ShowFortuneWheel: ShowFortuneWheel(); break;
    }
}

}  // namespace Spinwell
