// The slot scene's win effects as the console lists them: while a win is shown, the winning tiles
// carry their effect copies and the listing names them.
#include <gtest/gtest.h>

#include <string>

#include "app/widget_view.h"
#include "app/world_view.h"
#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "slot/engine/slot_controller.h"
#include "tests/app/slot_scene_fixture.h"

namespace {

using Spinwell::SlotController;

// Checks the slot scene's win effects by searching the text of the console's listings for pieces
// of the lines they should hold. One test spins until a real win turns up; the others call the
// jackpot celebration directly, so they do not depend on the reels. Effects appear and go over
// several frames, so the clock has to be moved on between a call and the search for its result.
bool listed(const std::string& what) {
    for (const auto& line : app::visibleWorld())
        if (line.text.find(what) != std::string::npos) return true;
    return false;
}

// Searches the screen widgets, where the message boxes are listed; the tiles, glow and flying
// copies are in the world listing.
bool widgetListed(const std::string& what) {
    for (const auto& line : app::visibleWidgets())
        if (line.text.find(what) != std::string::npos) return true;
    return false;
}

// The slot scene loaded with a wallet of `coins`.
class SlotSceneEffects : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    // Thirty frames a second, so step(3) below is a tenth of a second.
    engine::VirtualClock clock{1.0f / 30.0f};
    // Points into the loaded scene and is not owned here.
    SlotController* slot = nullptr;

    void load(const std::string& coins) {
        slot = testsupport::openSlotScene(store, clock, coins);
        ASSERT_NE(slot, nullptr);
    }
};

TEST_F(SlotSceneEffects, AWinShowsItsEffectsInTheWorldListing) {
    load("1000000");
    ASSERT_TRUE(slot->topJumpTarget && slot->bottomJumpTarget && slot->particlesStars);
    ASSERT_EQ(static_cast<int>(slot->Icons().size()), slot->machine.SymbolsCount());
    // The tiles show their symbols' pictures.
    EXPECT_TRUE(listed("\"" + slot->machine.symbols.back().name + "\""));
    bool shown = false;
    // Wins are left to the reels, so the loop spins until one has shown its effects, sixty times
    // at most. The large wallet keeps the bets covered throughout.
    for (int spin = 0; spin < 60 && !shown; ++spin) {
        const auto before = slot->SpinCount();
        slot->SpinPress();
        // Both halves are needed: idle reels alone would not tell the new spin from the one before
        // it.
        ASSERT_TRUE(clock.runUntil([&] { return slot->SpinCount() > before && !slot->SlotsRunned(); }, 60.0f));
        if (slot->LastWin() <= 0) continue;
        clock.step(3);
        // Both must be in the listing at the same moment: the tiles' effect copies and the stars.
        shown = listed("(Clone)") && listed("WinStars(Clone) \"stars\"");
    }
    EXPECT_TRUE(shown);
}

TEST_F(SlotSceneEffects, AJackpotWinLightsTheDisplayAndOpensItsMessage) {
    load("1000");
    auto* controls = slot->controls.get();
    EXPECT_TRUE(listed("text SlotMachine/JackpotDisplay/Title \"MEGA JACKPOT\""));
    EXPECT_TRUE(listed("text SlotMachine/JackpotDisplay/Amount \"1,000\""));
    EXPECT_FALSE(listed("jackpot glow"));
    controls->JPWinShow(1350, Spinwell::JackPotType::Mega);
    clock.step(2);
    EXPECT_TRUE(listed("SlotMachine/JackpotDisplay/WinGlow \"jackpot glow\""));
    // The copy writes coins as the display does; the message box keeps them plain.
    EXPECT_TRUE(listed("MegaJackpotWin(Clone)/Amount(Clone) \"1,350\""));
    // The display's own amount is out of the listing while the copy stands in for it. The space at
    // the end of the text makes the match stop at that very name.
    EXPECT_FALSE(listed("text SlotMachine/JackpotDisplay/Amount "));
    EXPECT_TRUE(widgetListed("MegaJackpotMessage(Clone)/Panel/Message: \"1350\""));
    EXPECT_TRUE(widgetListed("MegaJackpotMessage(Clone)/Panel/Title: \"MEGA JACKPOT\""));
    // The coins come later than the glow, so a full second passes before they are looked for.
    clock.advance(1.0f);
    EXPECT_TRUE(listed("\"coin\""));
    controls->JPWinCancel();
    // Cancelling takes time as well; after a second the glow and the box are gone and the
    // display's 1,000 is back.
    clock.advance(1.0f);
    EXPECT_FALSE(listed("jackpot glow"));
    EXPECT_TRUE(listed("text SlotMachine/JackpotDisplay/Amount \"1,000\""));
    EXPECT_FALSE(widgetListed("MegaJackpotMessage(Clone)"));
}

TEST_F(SlotSceneEffects, EachJackpotsCelebrationShowsItsOwnTitle) {
    load("1000");
    auto* controls = slot->controls.get();
    struct Case {
        Spinwell::JackPotType type;
        const char* title;
        const char* message;
    };
    for (const Case& c : {Case{Spinwell::JackPotType::Mini, "MINI JACKPOT", "MiniJackpotMessage(Clone)"},
                          Case{Spinwell::JackPotType::Maxi, "MAXI JACKPOT", "MaxiJackpotMessage(Clone)"},
                          Case{Spinwell::JackPotType::Mega, "MEGA JACKPOT", "MegaJackpotMessage(Clone)"}}) {
        SCOPED_TRACE(c.title);
        controls->JPWinShow(12345, c.type);
        clock.step(2);
        EXPECT_TRUE(listed(std::string("text SlotMachine/JackpotDisplay/Title \"") + c.title + "\""));
        // The text leaves out the jackpot's own prefix so that it fits each of the three; the
        // amount is grouped as 12,345 here and plain 12345 in the box.
        EXPECT_TRUE(listed("JackpotWin(Clone)/Amount(Clone) \"12,345\""));
        EXPECT_TRUE(widgetListed(std::string(c.message) + "/Panel/Message: \"12345\""));
        controls->JPWinCancel();
        clock.step(2);
        // The display has its own title back.
        EXPECT_TRUE(listed("text SlotMachine/JackpotDisplay/Title \"MEGA JACKPOT\""));
        // A copy left over from one case would satisfy the loose match above in the next, so it
        // must be gone before the loop goes on.
        EXPECT_FALSE(listed("JackpotWin(Clone)"));
    }
}

}  // namespace
