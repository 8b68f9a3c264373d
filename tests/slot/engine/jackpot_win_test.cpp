// The jackpot win presentation on the tiny machine: the celebration on the jackpot display (win
// renderers, the amount held in a copy, coin bursts, flashing, teardown), the message box through
// the window layer, and a Mega win of 1350 played through the spin flow.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "slot/engine/jackpot_win.h"
#include "slot/toolkit/coin_proc_anim.h"
#include "slot/toolkit/gui_controller.h"
#include "tests/slot/engine/slot_fixture.h"

namespace {

using namespace Spinwell;

engine::GameObject* withRect(engine::GameObject* go) {
    go->addComponent<engine::RectTransform>()->setSizeDelta({400.0f, 200.0f});
    return go;
}

class JackpotWin : public slottest::SlotSpin {
protected:
    GuiController* gui_ = nullptr;
    JackPotController* display_ = nullptr;
    engine::TextMesh* title_ = nullptr;
    engine::TextMesh* amount_ = nullptr;
    engine::SpriteRenderer* glow_ = nullptr;
    engine::GameObject* burst_ = nullptr;

    void SetUp() override {
        // Only the Mega, on two jackpot symbols (the tiny strips show at most two).
        machine_.jackpot.useMiniJacPot = false;
        machine_.jackpot.useMaxiJacPot = false;
        machine_.jackpot.megaJackPotCount = 2;

        gui_ = withRect(engine::GameObject::create("Windows"))->addComponent<GuiController>();
        auto* boxRoot = withRect(engine::GameObject::create("MegaMessage", gui_->gameObject()));
        auto* box = boxRoot->addComponent<WarningMessController>();
        box->caption = withRect(engine::GameObject::create("Caption", boxRoot))->addComponent<engine::Text>();
        box->message = withRect(engine::GameObject::create("Message", boxRoot))->addComponent<engine::Text>();
        boxRoot->setActive(false);

        build(1000, [&] {
            auto* go = slot_->gameObject();
            auto* jackpots = engine::GameObject::create("Jackpots", go);
            display_ = jackpots->addComponent<JackPotController>();
            title_ = engine::GameObject::create("Title", jackpots)->addComponent<engine::TextMesh>();
            title_->setText("MEGA");
            amount_ = engine::GameObject::create("Amount", jackpots)->addComponent<engine::TextMesh>();
            amount_->transform()->setPosition({1.0f, 2.0f, 0.0f});
            amount_->setText("1000");
            glow_ = engine::GameObject::create("Glow", jackpots)->addComponent<engine::SpriteRenderer>();
            glow_->setEnabled(false);
            burst_ = engine::GameObject::create("Coins", jackpots);
            auto* coins = burst_->addComponent<CoinProcAnim>();
            auto* coin = engine::GameObject::create("Coin", go);
            coin->addComponent<engine::SpriteRenderer>();
            coin->setActive(false);
            coins->coinTemplates.emplace_back(coin);
            display_->jackPotTitle = title_;
            display_->jackPotAmount = amount_;
            display_->winRenderers.emplace_back(glow_);
            display_->coinsFountains.emplace_back(coins);
            auto* celebration = engine::GameObject::create("MegaWin", go);
            celebration->addComponent<JackPotWin>();
            celebration->setActive(false);
            controls_->jackPotController = display_;
            controls_->megaJackPotWinTemplate = celebration;
            controls_->megaJackPotWinPuTemplate = box;
        });
    }

    JackPotWin* celebration() const {
        auto* go = controls_->megaJackPotWinGO.get();
        return go ? go->getComponent<JackPotWin>() : nullptr;
    }

    std::vector<int> megaStops() const {
        return slottest::findStops(machine_, [](const slottest::Outcome& o) { return o.jackpot == JackPotType::Mega; });
    }
};

TEST_F(JackpotWin, ShowPutsTheCelebrationOnTheDisplayAndCancelTakesItAway) {
    controls_->JPWinCancel();  // nothing open: nothing happens
    controls_->JPWinShow(1350, JackPotType::None);
    EXPECT_FALSE(controls_->megaJackPotWinGO);
    EXPECT_TRUE(gui_->HasNoPopUp());

    controls_->megaJackPotWinTemplate->getComponent<JackPotWin>()->title = "MEGA WIN";
    controls_->JPWinShow(1350, JackPotType::Mega);
    clock_.step();
    JackPotWin* win = celebration();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(title_->text(), "MEGA WIN");
    EXPECT_EQ(win->gameObject()->parent(), display_->gameObject());
    EXPECT_EQ(win->Controller(), display_);
    EXPECT_TRUE(glow_->enabled());
    // The won amount stays in a copy at the display's place; the display's own text is hidden.
    ASSERT_NE(win->AmountCopy(), nullptr);
    EXPECT_EQ(win->AmountCopy()->text(), "1,350");
    EXPECT_NEAR(win->AmountCopy()->transform()->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(win->AmountCopy()->transform()->position().y, 2.0f, 1e-5f);
    EXPECT_FALSE(amount_->enabled());
    // The message box shows the coins, with an empty caption.
    auto* box = controls_->megaJackPotWinPu.get();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Message(), "1350");
    EXPECT_EQ(box->Caption(), "");
    EXPECT_FALSE(gui_->HasNoPopUp());
    // Flashing: half a cycle in, the texts are nearly transparent.
    clock_.advance(0.5f);
    EXPECT_TRUE(win->Flashing());
    EXPECT_LT(title_->color().a, 0.1f);
    EXPECT_LT(win->AmountCopy()->color().a, 0.1f);
    // The burst threw its coins.
    EXPECT_FALSE(burst_->childObjects().empty());

    const engine::Handle<engine::TextMesh> copy(win->AmountCopy());
    controls_->JPWinCancel();
    clock_.step(2);
    EXPECT_FALSE(controls_->megaJackPotWinGO);
    EXPECT_FALSE(glow_->enabled());
    EXPECT_TRUE(amount_->enabled());
    EXPECT_FALSE(copy);
    EXPECT_FLOAT_EQ(title_->color().a, 1.0f);
    EXPECT_EQ(title_->text(), "MEGA");
    EXPECT_TRUE(gui_->HasNoPopUp());
    EXPECT_FALSE(controls_->megaJackPotWinPu);
}

TEST_F(JackpotWin, MegaWinOf1350ShowsItsMessageForFiveSecondsAndTheMegaIsBackAtItsStart) {
    force(megaStops());
    controls_->SetMegaJackPotCount(1350 - machine_.jackPotIncValue);  // the spin adds its step first
    std::vector<int> changes;
    controls_->ChangeMegaJackPotEvent.Add([&](int v) { changes.push_back(v); });
    slot_->SpinPress();
    ASSERT_TRUE(clock_.runUntil([&] { return static_cast<bool>(controls_->megaJackPotWinPu); }, 60.0f));
    const float opened = engine::Time::time();
    ASSERT_EQ(wins_.size(), 1u);
    EXPECT_GE(wins_[0], 1350);
    EXPECT_EQ(player_->Coins(), 1000 - controls_->TotalBet() + wins_[0]);
    EXPECT_EQ(controls_->megaJackPotWinPu->Message(), "1350");
    EXPECT_EQ(controls_->MegaJackPot(), machine_.megaStart);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], 1350);
    EXPECT_EQ(changes[1], machine_.megaStart);
    // The display's text is the start again; the celebration's copy holds the won amount.
    ASSERT_NE(celebration(), nullptr);
    clock_.step();
    ASSERT_NE(celebration()->AmountCopy(), nullptr);
    EXPECT_EQ(celebration()->AmountCopy()->text(), "1,350");

    ASSERT_TRUE(clock_.runUntil([&] { return gui_->HasNoPopUp(); }, 10.0f));
    EXPECT_NEAR(engine::Time::time() - opened, 5.0f, 0.1f);
    // Without auto play or free spins the celebration stays until the next spin.
    ASSERT_TRUE(clock_.runUntil([&] { return !slot_->SlotsRunned(); }, 60.0f));
    EXPECT_NE(celebration(), nullptr);
    slot_->SpinPress();
    clock_.step();
    EXPECT_EQ(celebration(), nullptr);
    EXPECT_TRUE(amount_->enabled());
    // The listener above goes with this test: let the spin settle first.
    ASSERT_TRUE(clock_.runUntil([&] { return !slot_->SlotsRunned(); }, 60.0f));
}

TEST_F(JackpotWin, InAutoModeTheJackpotWinIsClosedAfterFiveSeconds) {
    force(megaStops());
    slot_->AutoSpin_Click();  // one auto spin
    ASSERT_TRUE(clock_.runUntil([&] { return celebration() != nullptr; }, 60.0f));
    const float shown = engine::Time::time();
    ASSERT_TRUE(clock_.runUntil([&] { return celebration() == nullptr; }, 10.0f));
    EXPECT_NEAR(engine::Time::time() - shown, 5.0f, 0.1f);
    EXPECT_TRUE(gui_->HasNoPopUp());
    EXPECT_FALSE(glow_->enabled());
}

}  // namespace
