// The slot scene's spin button and messages through the pointer and the window layer: a long press
// starts auto-spin and a press ends it; a spin the balance cannot cover opens a message box.
#include <gtest/gtest.h>

#include <string>

#include "app/pointer_commands.h"
#include "app/world_view.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/virtual_clock.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "slot/engine/slot_controller.h"
#include "slot/toolkit/gui_controller.h"
#include "tests/app/slot_scene_fixture.h"

namespace {

using namespace Spinwell;

// Plays the slot scene as a user does, pressing at the spin button's place on the screen, and
// reads the results from the canvas labels. The tests open the scene with a wallet amount in the
// store, act, and run the virtual clock until the controller reports the state they need. Labels
// are refreshed by frames, so a step comes between a change and the check of its text. The store
// outlives the scene, which is how the jackpots carry over from one visit to the next.
class SlotScene : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store_;
    engine::VirtualClock clock_{1.0f / 30.0f};
    SlotController* slot_ = nullptr;

    void open(const std::string& wallet) {
        // Input state is static and shared by the tests in the process, so a pointer left down by
        // an earlier one is cleared first.
        engine::Input::reset();
        slot_ = testsupport::openSlotScene(store_, clock_, wallet);
        app::ensureEventSystem();
        clock_.step();
        ASSERT_NE(slot_, nullptr);
    }
    static engine::GameObject* at(const char* path) { return engine::GameObject::find(path); }
    static std::string text(const char* path) {
        auto* g = at(path);
        auto* t = g ? g->getComponent<engine::Text>() : nullptr;
        return t ? t->text() : std::string("<none>");
    }
    engine::Vector2 spinPoint() const { return app::screenPointOf(at("Canvas/Controls/Spin")).value(); }
};

TEST_F(SlotScene, HoldingSpinStartsAutoSpinAndAPressEndsIt) {
    open("1000000");
    // Far more than the two spins waited for below, so the run cannot end by itself before the
    // press ends it.
    slot_->controls->SetAutoSpinsCount(50);
    EXPECT_EQ(text("Canvas/Controls/Spin/AutoText"), "Hold for AutoSpin");
    engine::Input::pressPointer(0, spinPoint());
    clock_.advance(1.5f);
    EXPECT_FALSE(slot_->controls->Auto());
    // 1.5 s of holding is too short and 2.2 s in all is enough, so the long press is recognised
    // somewhere between the two.
    clock_.advance(0.7f);
    EXPECT_TRUE(slot_->controls->Auto());
    EXPECT_EQ(text("Canvas/Controls/Spin/AutoText"), "AUTO");
    engine::Input::releasePointer(0, spinPoint());
    // The button was released before this, and the spins go on: letting go does not end the run.
    ASSERT_TRUE(clock_.runUntil([&] { return slot_->SpinCount() >= 2; }, 120.0f));
    // The spin button stays usable during auto spins: a press ends the run.
    engine::Input::pressPointer(0, spinPoint());
    // The press and the release fall in different frames, so the button sees a full press.
    clock_.step();
    engine::Input::releasePointer(0, spinPoint());
    clock_.step();
    EXPECT_FALSE(slot_->controls->Auto());
    // The spin under way may still finish, but in the ten seconds after it no other may be added
    // to this count.
    const auto spins = slot_->SpinCount();
    ASSERT_TRUE(clock_.runUntil([&] { return !slot_->SlotsRunned(); }, 60.0f));
    clock_.advance(10.0f);
    EXPECT_EQ(slot_->SpinCount(), spins);
}

TEST_F(SlotScene, ASpinTheBalanceCannotCoverOpensAMessageBox) {
    open("10");
    engine::Input::pressPointer(0, spinPoint());
    clock_.step();
    engine::Input::releasePointer(0, spinPoint());
    // The balance of 10 is below the bet of 400, so the press opens the box in place of a spin.
    ASSERT_TRUE(clock_.runUntil([&] { return !GuiController::Instance->HasNoPopUp(); }, 2.0f));
    clock_.step();
    EXPECT_EQ(text("Canvas/Message"), "Not enough coins: the bet is 400");
    EXPECT_EQ(slot_->SpinCount(), 0u);
    // Nothing is tapped here: the box closes by itself within five seconds.
    ASSERT_TRUE(clock_.runUntil([&] { return GuiController::Instance->HasNoPopUp(); }, 5.0f));
    clock_.step();
    EXPECT_EQ(text("Canvas/Message"), "");
    EXPECT_EQ(store_.store().getString("wallet"), "10");
}

TEST_F(SlotScene, TheLabelsFollowTheWalletAndTheSpinsAndStayPutBetween) {
    open("1000000");
    EXPECT_EQ(text("Canvas/Header/Balance"), "1,000,000");
    EXPECT_EQ(text("Canvas/Status"), "Ready");
    // A wallet changed from outside the slot shows at the next frame.
    store_.store().setString("wallet", "2500");
    clock_.step();
    EXPECT_EQ(text("Canvas/Header/Balance"), "2,500");
    // More frames without a change must leave the label as it is.
    clock_.step(3);
    EXPECT_EQ(text("Canvas/Header/Balance"), "2,500");
    slot_->controls->Spin_Click();
    clock_.step();
    EXPECT_EQ(text("Canvas/Status"), "Spinning");
    ASSERT_TRUE(clock_.runUntil([&] { return slot_->SpinCount() == 1u && !slot_->SlotsRunned(); }, 60.0f));
    clock_.step();
    EXPECT_EQ(text("Canvas/Status"), "Spin 1 done");
    EXPECT_EQ(text("Canvas/Info/LastBet"), slot_->controls->BetText(slot_->LastBet()));
    EXPECT_EQ(text("Canvas/Info/LastWin"), slot_->controls->BetText(slot_->LastWin()));
    // The bet is taken and the win added once each: a bet of 400 without a win would turn 2,500
    // into 2,100.
    EXPECT_EQ(text("Canvas/Header/Balance"), slot_->controls->BetText(2500 - slot_->LastBet() + slot_->LastWin()));
}

TEST_F(SlotScene, TheJackpotsGrownOnAVisitAreThereOnTheNext) {
    open("1000000");
    auto* c = slot_->controls.get();
    ASSERT_EQ(c->MegaJackPot(), c->megaStart);
    for (int i = 0; i < 3; ++i) {
        c->Spin_Click();
        ASSERT_TRUE(clock_.runUntil([&] { return slot_->SpinCount() == static_cast<std::uint32_t>(i + 1) && !slot_->SlotsRunned(); },
                                    60.0f));
    }
    // Gives the last spin's aftermath time to end, so the values read next are the settled ones.
    clock_.advance(8.0f);
    // Mini and Maxi are taken as they come and compared with themselves later; Mega alone has a
    // fixed expected value.
    const int mini = c->MiniJackPot(), maxi = c->MaxiJackPot(), mega = c->MegaJackPot();
    // Three spins of +1 each; a Mega win would need ten jackpot symbols.
    EXPECT_EQ(mega, c->megaStart + 3);
    // The default of -1 sets a key that was never written apart from a stored amount.
    EXPECT_EQ(store_.store().getInt("Slot0_zq_slot_minijackpot", -1), mini);
    EXPECT_EQ(store_.store().getInt("Slot0_zq_slot_maxijackpot", -1), maxi);
    EXPECT_EQ(store_.store().getInt("Slot0_zq_slot_megajackpot", -1), mega);

    engine::SceneManager::setBuildScene(1, "Elsewhere", [](engine::Scene&) {});
    engine::SceneManager::loadScene("Elsewhere");
    clock_.step(2);
    // With the controller gone, the amounts found on the next visit must come from the store and
    // not from an object that lived on.
    ASSERT_EQ(engine::findObjectOfType<SlotController>(), nullptr);
    engine::SceneManager::loadScene("Slot");
    clock_.step(2);
    // The old slot_ and c pointed into the scene that was unloaded, so both are fetched again
    // before use.
    slot_ = engine::findObjectOfType<SlotController>();
    ASSERT_NE(slot_, nullptr);
    c = slot_->controls.get();
    EXPECT_EQ(c->MiniJackPot(), mini);
    EXPECT_EQ(c->MaxiJackPot(), maxi);
    EXPECT_EQ(c->MegaJackPot(), mega);
    EXPECT_EQ(text("Canvas/Jackpots/Mega"), c->CoinsText(mega));
}

}  // namespace
