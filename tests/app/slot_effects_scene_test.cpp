// The slot scene's win effects as the console lists them: while a win is shown, the winning tiles
// carry their effect copies and the listing names them.
#include <gtest/gtest.h>

#include <string>

#include "app/scenes/slot_scene.h"
#include "app/world_view.h"
#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "slot/engine/slot_controller.h"
#include "tests/support/store_fixture.h"

namespace {

using Spinwell::SlotController;

bool listed(const std::string& what) {
    for (const auto& line : app::visibleWorld())
        if (line.text.find(what) != std::string::npos) return true;
    return false;
}

TEST(SlotSceneEffects, AWinShowsItsEffectsInTheWorldListing) {
    testsupport::ScopedDeviceStore store;
    store.store().setString("wallet", "1000000");
    engine::VirtualClock clock(1.0f / 30.0f);
    engine::SceneManager::setBuildScene(0, "Slot", &app::buildSlotScene);
    engine::SceneManager::loadScene("Slot");
    clock.step(2);
    auto* slot = engine::findObjectOfType<SlotController>();
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->topJumpTarget && slot->bottomJumpTarget && slot->particlesStars);
    ASSERT_EQ(static_cast<int>(slot->Icons().size()), slot->machine.SymbolsCount());
    // The tiles show their symbols' pictures.
    EXPECT_TRUE(listed("\"" + slot->machine.symbols.back().name + "\""));
    bool shown = false;
    for (int spin = 0; spin < 60 && !shown; ++spin) {
        const auto before = slot->SpinCount();
        slot->SpinPress();
        ASSERT_TRUE(clock.runUntil([&] { return slot->SpinCount() > before && !slot->SlotsRunned(); }, 60.0f));
        if (slot->LastWin() <= 0) continue;
        clock.step(3);
        shown = listed("(Clone)") && listed("WinStars(Clone) \"stars\"");
    }
    EXPECT_TRUE(shown);
}

}  // namespace
