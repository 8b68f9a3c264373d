#pragma once

// The tiny machine of app/files/Slot/tiny_machine.json on one object: the player, the controls, the win
// controller and the slot, with one reel object per strip; the reels' main turn takes 1 s. Nothing
// has started yet: the caller sets what it needs, then steps a frame.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "slot/engine/machine.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_player.h"

namespace tinyslot {

inline Spinwell::SlotMachineData tinyMachine() {
    std::string error;
    auto m = Spinwell::LoadMachineFile(std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/tiny_machine.json", &error);
    EXPECT_TRUE(m) << error;
    return m ? *m : Spinwell::SlotMachineData{};
}

struct TinySlot {
    engine::GameObject* root = nullptr;
    Spinwell::SlotPlayer* player = nullptr;
    Spinwell::SlotControls* controls = nullptr;
    Spinwell::SlotController* slot = nullptr;
};

inline TinySlot makeSlot(const Spinwell::SlotMachineData& machine) {
    using namespace Spinwell;
    TinySlot t;
    t.root = engine::GameObject::create("Slot");
    t.player = t.root->addComponent<SlotPlayer>();
    t.player->useBigWinCongratulation = false;
    t.controls = t.root->addComponent<SlotControls>();
    auto* wc = t.root->addComponent<WinController>();
    t.slot = t.root->addComponent<SlotController>();
    t.slot->machine = machine;
    t.slot->controls = t.controls;
    t.slot->winController = wc;
    t.slot->motion.mainRotTime = 1.0f;
    for (int r = 0; r < machine.ReelsCount(); ++r) {
        auto* reel = engine::GameObject::create("Reel" + std::to_string(r + 1), t.root);
        t.slot->slotGroupsBeh.emplace_back(reel->addComponent<SlotGroupBehavior>());
    }
    return t;
}

}  // namespace tinyslot
