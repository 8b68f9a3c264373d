// The spin flow's messages, sounds and control switching through the kit's window layer and sound,
// the panel's labels, the spin button's long press and the row events, on the tiny machine.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "slot/engine/slot_events.h"
#include "slot/engine/spin_button.h"
#include "slot/toolkit/gui_controller.h"
#include "slot/toolkit/gui_fader.h"
#include "slot/toolkit/sound_master.h"
#include "tests/slot/engine/slot_fixture.h"
#include "tests/slot/toolkit/window_fixture.h"

namespace {

using namespace slottest;
using windowtest::child;
using windowtest::rectOf;

// A message box template: caption, message and no buttons, fading in the middle.
WarningMessController* messageBox(const std::string& name) {
    engine::GameObject* root = engine::GameObject::create(name);
    rectOf(root, {800, 600});
    engine::GameObject* background = child("Background", root, {800, 600});
    background->addComponent<engine::Image>();
    engine::GameObject* panel = child("Panel", root, {200, 100});
    panel->addComponent<engine::Image>();
    // The fader works on the two rectangles assigned here, so the background and panel have to
    // exist before it is wired.
    auto* fader = root->addComponent<GuiFader_v2>();
    fader->winOptions = windowtest::fadeOptions();
    fader->backGround = background->getComponent<engine::RectTransform>();
    fader->guiPanel = panel->getComponent<engine::RectTransform>();
    auto* box = root->addComponent<WarningMessController>();
    box->caption = child("Caption", panel, {200, 20})->addComponent<engine::Text>();
    box->message = child("Message", panel, {200, 40})->addComponent<engine::Text>();
    // The template is switched off once it is complete, so it does not appear on screen itself.
    root->setActive(false);
    return box;
}

engine::Button* button(const char* name, engine::GameObject* parent) {
    return child(name, parent, {80, 30})->addComponent<engine::Button>();
}

// The plays of each clip, with the game time they started at.
struct Plays {
    // A multimap keeps a start time for each play, so a clip played twice counts as two.
    std::multimap<std::string, double> started;
    std::vector<std::string> order;  // "+clip" on play, "-clip" on stop
    Plays() {
        // The listener is registered on a shared log and captures this object, so a Plays must
        // stay where it was built until its destructor clears the listener.
        engine::AudioLog::instance().setListener([this](const engine::AudioEvent& e) {
            // Any event that is not a play is written to the order with a minus sign and gets no
            // start time.
            const bool play = e.kind == engine::AudioEvent::Kind::Play;
            if (play) started.emplace(e.clip, engine::Time::timeAsDouble());
            order.push_back((play ? "+" : "-") + e.clip);
        });
    }
    ~Plays() { engine::AudioLog::instance().setListener({}); }
    std::size_t count(const std::string& clip) const { return started.count(clip); }
    // The clip must have been played, since the result of find is used unchecked. With several
    // plays it gives the time of one of them, so callers check that count is 1 first.
    double at(const std::string& clip) const { return started.find(clip)->second; }
};

class SlotFlow : public SlotSpin {
protected:
    // The base fixture's TearDown destroys the slot before any member goes, so a sound stopped at
    // that moment still reaches a live recorder.
    Plays plays_;
    GuiController* gui_ = nullptr;
    WarningMessController* bigWin_ = nullptr;
    SoundMaster::Clip spinClip_ = engine::AudioClip::create("spin", 0.5), lose_ = engine::AudioClip::create("lose", 0.5),
                      coins_ = engine::AudioClip::create("coins", 0.5), free_ = engine::AudioClip::create("free", 0.5);

    // The window layer with its message box and a big-win box, and the kit sound with "sound" on.
    void layer() {
        // The setting is stored before the SoundMaster is created, so it is in place however early
        // the sound code reads it.
        store().setString("sound", "on");
        engine::GameObject* go = engine::GameObject::create("Gui");
        rectOf(go, {800, 600});
        gui_ = go->addComponent<GuiController>();
        gui_->MessageWindowTemplate = messageBox("Message");
        // The big-win box is made here but handed to the slot in buildWithLayer, because the slot
        // does not exist yet.
        bigWin_ = messageBox("BigWin");
        engine::GameObject::create("Sound")->addComponent<SoundMaster>();
    }

    // The layer is built first, and the slot is wired inside build's setup hook, before its first
    // frame. The caller's own setup runs last, so it can replace anything assigned here.
    void buildWithLayer(std::int64_t coins = 1000, const std::function<void()>& setup = {}) {
        layer();
        build(coins, [&] {
            slot_->BigWinTemplate = bigWin_;
            slot_->spinSound = spinClip_;
            slot_->looseSound = lose_;
            slot_->winCoinsSound = coins_;
            slot_->winFreeSpinSound = free_;
            if (setup) setup();
        });
    }

    // Returns the first message box among the open windows, passing over windows of other types,
    // or null when there is none.
    WarningMessController* openBox() const {
        for (auto* w : gui_->GetAllPopUps())
            if (auto* box = dynamic_cast<WarningMessController*>(w)) return box;
        return nullptr;
    }

    // A scatter win of free spins alone (false) or with coins (true): how long after the decision its
    // sound starts.
    double freeSpinSoundDelay(bool withCoins) {
        // Outcome records which kinds of win occurred but not the amount, so the predicate
        // searches the same window again to learn whether coins were won too.
        const auto stops = findStops(machine_, [&](const Outcome& o) {
            if (!o.scatter || o.line || o.jackpot != JackPotType::None) return false;
            WinSearch search(machine_.SearchSetup());
            search.SearchWinSymbols(o.window, machine_.lines);
            return (search.GetWinCoins() * search.GetPayMultiplier() >= 1) == withCoins;
        });
        // With automatic play off, the free spins just won stay on the counter, where they can be
        // checked, and no further spin adds sounds of its own.
        controls_->autoPlayFreeSpins = false;
        // The handler stays registered on the slot after this function returns, so the time lives
        // in shared memory and not on the stack.
        auto decided = std::make_shared<double>(-1.0);
        slot_->EndWinCalcEvent.Add([decided] { *decided = engine::Time::timeAsDouble(); });
        force(stops);
        spin();
        // Two seconds cover the longer of the two delays the tests expect, 1.5 s.
        clock_.advance(2.0f);
        EXPECT_GE(controls_->FreeSpins(), 1);
        EXPECT_EQ(plays_.count("free"), 1u);
        // A result of -1 lies outside the tolerance of both callers, so a missing or repeated
        // sound fails their check as well.
        if (plays_.count("free") != 1 || *decided < 0) return -1;
        return plays_.at("free") - *decided;
    }

    // Works from machine_ alone, so a test can learn the win before the slot is built. The amount
    // is coins times pay multiplier times line bet.
    std::int64_t lineWinOf(const std::vector<int>& stops, std::int64_t lineBet) const {
        WinSearch search(machine_.SearchSetup());
        search.SearchWinSymbols(outcomeAt(machine_, stops).window, machine_.lines);
        return search.GetWinCoins() * search.GetPayMultiplier() * lineBet;
    }
};

TEST_F(SlotFlow, BigWinFromMinWinUpShowsItsBoxAndTheNextSpinWaitsForIt) {
    const auto stops = findStops(machine_, [](const Outcome& o) { return o.line && !o.scatter && o.jackpot == JackPotType::None; });
    const std::int64_t win = lineWinOf(stops, 1);
    ASSERT_GT(win, 0);
    buildWithLayer();
    // build() turns the congratulation off, so it has to be turned on after buildWithLayer.
    player_->useBigWinCongratulation = true;
    // The limit equals the win exactly, which checks that reaching minWin is enough for the box.
    player_->minWin = static_cast<int>(win);
    force(stops);
    std::vector<double> starts;
    bool layerFreeAtSecondStart = false;
    // The layer is sampled inside the event, at the moment the second spin starts. A check after
    // the wait could see a later state.
    slot_->StartSpinEvent.Add([&] {
        starts.push_back(engine::Time::timeAsDouble());
        if (starts.size() == 2) layerFreeAtSecondStart = gui_->HasNoPopUp();
    });
    controls_->SetAutoSpinsCount(2);
    controls_->AutoSpin_Click();
    ASSERT_TRUE(clock_.runUntil([&] { return openBox() != nullptr; }, 60.0f));
    const double shown = engine::Time::timeAsDouble();
    WarningMessController* box = openBox();
    // The open box is recognised by part of its name, so the match holds if the name has something
    // added to the template's.
    EXPECT_NE(box->gameObject()->name().find("BigWin"), std::string::npos);
    EXPECT_EQ(box->Caption(), "");
    EXPECT_EQ(box->Message(), std::to_string(win));
    EXPECT_FALSE(gui_->HasNoPopUp());
    // The box closes by itself after 3 s; the next auto spin starts only once it has.
    ASSERT_TRUE(clock_.runUntil([&] { return starts.size() == 2; }, 30.0f));
    EXPECT_TRUE(layerFreeAtSecondStart);
    // The bound is a little under 3 s to leave room for the frame steps of 1/30 s.
    EXPECT_GE(starts[1] - shown, 2.9);
    EXPECT_EQ(plays_.count("coins"), 0u);
    // Five lines at 1 coin make a bet of 5. When the second start has been signalled, just the
    // first spin's bet and win are in the wallet.
    EXPECT_EQ(wallet(), 1000 - 5 + win);
}

TEST_F(SlotFlow, WinBelowMinWinPlaysTheCoinsSoundAndShowsNoBox) {
    const auto stops = findStops(machine_, [](const Outcome& o) { return o.line && !o.scatter && o.jackpot == JackPotType::None; });
    const std::int64_t win = lineWinOf(stops, 1);
    buildWithLayer();
    player_->useBigWinCongratulation = true;
    // One coin above the win puts it just under the limit, the other side of the boundary from the
    // test before.
    player_->minWin = static_cast<int>(win + 1);
    force(stops);
    bool boxSeen = false;
    slot_->SpinPress();
    // The test drives the spin itself instead of calling spin(), so that it can look for a box at
    // every check. One that opened and closed before the settle would otherwise go unnoticed.
    ASSERT_TRUE(clock_.runUntil([&] {
        boxSeen = boxSeen || openBox();
        return !bets_.empty() && !slot_->SlotsRunned();
    }, 60.0f));
    EXPECT_FALSE(boxSeen);
    EXPECT_EQ(plays_.count("coins"), 1u);
}

TEST_F(SlotFlow, LosingSpinLoopsTheSpinSoundWhileTurningThenPlaysTheLoseSound) {
    buildWithLayer();
    force(findStops(machine_, [](const Outcome& o) { return !o.any; }));
    spin();
    // The extra second leaves time for sounds that follow the settle.
    clock_.advance(1.0f);
    // A count of 1 means that the loop is a single play and is not started again while the reels
    // turn.
    EXPECT_EQ(plays_.count("spin"), 1u);
    EXPECT_EQ(plays_.count("lose"), 1u);
    // The turn's sound stops before the spin's outcome is heard.
    const std::vector<std::string> expected{"+spin", "-spin", "+lose"};
    EXPECT_EQ(plays_.order, expected);
}

TEST_F(SlotFlow, FreeSpinSoundComesAtOnceWhenOnlyFreeSpinsWereWon) {
    buildWithLayer();
    EXPECT_NEAR(freeSpinSoundDelay(false), 0.0, 0.05);
}

TEST_F(SlotFlow, FreeSpinSoundComesLaterWhenCoinsWereWonToo) {
    buildWithLayer();
    EXPECT_NEAR(freeSpinSoundDelay(true), 1.5, 0.05);
}

TEST_F(SlotFlow, PressAfterTheSettleStartsANewSpinAndCancelsTheShow) {
    buildWithLayer();
    force(findStops(machine_, [](const Outcome& o) { return o.line && !o.scatter && o.jackpot == JackPotType::None; }));
    spin();
    auto* wc = slot_->winController.get();
    // spin() returns once the bet is settled and the reels have stopped, but the show of the win
    // is still going. A press at this point counts as a new spin.
    ASSERT_TRUE(wc->ShowRunning());
    slot_->SpinPress();
    // There is no clock step after the press, so both the start of the spin and the end of the
    // show must happen within the call itself.
    EXPECT_TRUE(slot_->SlotsRunned());
    EXPECT_FALSE(wc->ShowRunning());
    ASSERT_TRUE(clock_.runUntil([&] { return bets_.size() == 2; }, 60.0f));
}

TEST_F(SlotFlow, AllReelsHeldTurnNothingAndAreSearchedAtOnce) {
    buildWithLayer();
    controls_->useHold = true;
    // Room for three holds is needed here, because a click beyond the limit lets the oldest hold
    // go.
    controls_->hold.maxHold = 3;
    const auto stops = findStops(machine_, [](const Outcome& o) { return !o.any; });
    force(stops);
    spin();
    for (int r = 0; r < machine_.ReelsCount(); ++r) controls_->HoldClick(r);
    std::vector<int> other = stops;
    // Each reel is asked to stop one position further on, wrapping at the strip's end. If a held
    // reel turned after all, its position would differ from stops.
    for (std::size_t r = 0; r < other.size(); ++r) other[r] = (other[r] + 1) % static_cast<int>(machine_.reels[r].size());
    force(other);
    slot_->SpinPress();
    // One frame is enough for the second settle because no reel has any turning to do.
    clock_.step();
    ASSERT_EQ(bets_.size(), 2u);
    EXPECT_EQ(positions(), stops);
    // The usual bet of 5 is multiplied by the factor for three held reels.
    EXPECT_EQ(bets_.back(), 5 * controls_->hold.betMultiplier_3);
}

TEST_F(SlotFlow, RefusalIsAMessageOfTheWindowLayer) {
    // Four coins are one short of the bet of five lines at 1.
    buildWithLayer(4);
    std::vector<bool> autoStates;
    controls_->ChangeAutoStateEvent.Add([&](bool on) { autoStates.push_back(on); });
    controls_->AutoSpin_Click();
    // The run ended with its refused first spin; nothing tells it on afterwards.
    EXPECT_FALSE(controls_->Auto());
    // Either no change was announced or the last announcement was "off". An "on" arriving after
    // the refusal would leave a panel showing a run that has ended.
    EXPECT_TRUE(autoStates.empty() || !autoStates.back());
    ASSERT_TRUE(clock_.runUntil([&] { return openBox() != nullptr; }, 5.0f));
    EXPECT_EQ(openBox()->Message(), "Not enough coins: the bet is 5");
    EXPECT_NE(openBox()->gameObject()->name().find("Message"), std::string::npos);
    // The message goes away without a click, and no bet has been settled by then.
    ASSERT_TRUE(clock_.runUntil([&] { return gui_->HasNoPopUp(); }, 5.0f));
    EXPECT_TRUE(bets_.empty());
}

TEST_F(SlotFlow, ControlsAndMenuAreSwitchedAroundASpin) {
    // The setup lambda fills these pointers by reference. The buttons must be attached before the
    // first frame, while the checks come after it.
    engine::Button *bet = nullptr, *spinButton = nullptr, *menu = nullptr, *shop = nullptr;
    buildWithLayer(1000, [&] {
        engine::GameObject* panel = engine::GameObject::create("Panel");
        bet = button("LineBetPlus", panel);
        spinButton = button("Spin", panel);
        controls_->spinButton = spinButton;
        controls_->buttons = {bet, spinButton};
        engine::GameObject* header = engine::GameObject::create("Header");
        menu = button("Menu", header);
        shop = button("Shop", header);
        slot_->menuController = header->addComponent<SlotMenuController>();
    });
    EXPECT_TRUE(bet->interactable() && spinButton->interactable() && shop->interactable());
    force(findStops(machine_, [](const Outcome& o) { return !o.any; }));
    slot_->SpinPress();
    clock_.step();
    EXPECT_FALSE(bet->interactable());
    EXPECT_FALSE(spinButton->interactable());
    EXPECT_FALSE(shop->interactable());
    EXPECT_TRUE(menu->interactable());  // the menu button is never switched off
    ASSERT_TRUE(clock_.runUntil([&] { return !slot_->SlotsRunned(); }, 60.0f));
    EXPECT_TRUE(bet->interactable() && spinButton->interactable() && shop->interactable());

    // In auto mode the spin button stays usable during the spin, to end the run.
    controls_->SetAutoSpinsCount(2);
    controls_->AutoSpin_Click();
    clock_.step();
    EXPECT_FALSE(bet->interactable());
    EXPECT_TRUE(spinButton->interactable());
    // idle() also asks that auto mode has ended, so this waits for the whole run and not for the
    // first settle.
    ASSERT_TRUE(clock_.runUntil([&] { return idle(); }, 120.0f));

    // With free spins left only the spin button is on.
    controls_->SetFreeSpinsCount(2);
    // Asking for full input is not enough to switch everything on, because the free spins left on
    // the counter narrow it to the spin button and the menu.
    slot_->SetInputActivity(true);
    EXPECT_FALSE(bet->interactable());
    EXPECT_FALSE(shop->interactable());
    EXPECT_TRUE(spinButton->interactable());
    EXPECT_TRUE(menu->interactable());
}

TEST_F(SlotFlow, LabelsWriteCoinAmountsInTheCoinsFormat) {
    std::map<std::string, engine::Text*> l;
    buildWithLayer(1000, [&] {
        engine::GameObject* panel = engine::GameObject::create("Labels");
        for (const char* n : {"total", "line", "lines", "free", "freeCount", "auto", "win", "info", "mega"})
            l[n] = child(n, panel, {10, 10})->addComponent<engine::Text>();
        controls_->TotalBetSumText = l["total"];
        controls_->LineBetSumText = l["line"];
        controls_->LinesCountText = l["lines"];
        controls_->FreeSpinText = l["free"];
        controls_->FreeSpinCountText = l["freeCount"];
        controls_->AutoSpinsCountText = l["auto"];
        controls_->WinAmountText = l["win"];
        controls_->InfoText = l["info"];
        controls_->MegaJackpotAmountText = l["mega"];
        // Raises the limit so that the line bet of 246,913 below fits under it.
        controls_->maxLineBet = 1000000;
    });
    clock_.step();
    EXPECT_EQ(l["win"]->text(), "0");
    EXPECT_EQ(l["lines"]->text(), "5");
    struct Case {
        int lineBet;
        const char* total;
    };
    // Five lines: totals of 5, 10, 1,000 and 1,234,565.
    for (const Case& c : {Case{1, "5"}, Case{2, "10"}, Case{200, "1,000"}, Case{246913, "1,234,565"}}) {
        controls_->SetLineBet(c.lineBet);
        EXPECT_EQ(l["total"]->text(), c.total) << c.lineBet;
        // The line bet is written as plain digits, 246913, while the total beside it has its
        // thousands separated.
        EXPECT_EQ(l["line"]->text(), std::to_string(c.lineBet));
    }
    // With one line selected the total equals the line bet, so 9 stays 9 instead of becoming 45.
    controls_->SetSelectedLinesCount(1, false);
    controls_->SetLineBet(9);
    EXPECT_EQ(l["total"]->text(), "9");
    controls_->SetMegaJackPotCount(12345);
    EXPECT_EQ(l["mega"]->text(), "12,345");
    controls_->SetFreeSpinsCount(3);
    EXPECT_EQ(l["free"]->text(), "Free");
    EXPECT_EQ(l["freeCount"]->text(), "3");
    // Zero free spins blank both labels instead of showing a 0.
    controls_->SetFreeSpinsCount(0);
    EXPECT_EQ(l["free"]->text(), "");
    EXPECT_EQ(l["freeCount"]->text(), "");
    controls_->AddAutoSpins(4);
    // The expected text comes from the controller's own count, so the check does not depend on
    // what the count was before the four were added.
    EXPECT_EQ(l["auto"]->text(), std::to_string(controls_->AutoSpinCount()));
    // Win coins count up at 100 a second within 0.5 to 2 s; a lower value shows at once.
    player_->SetWinCoinsCount(1500);
    clock_.advance(0.5f);
    EXPECT_NE(l["win"]->text(), "1,500");
    clock_.advance(1.6f);
    EXPECT_EQ(l["win"]->text(), "1,500");
    EXPECT_EQ(l["info"]->text(), "1,500");
    // No time passes between this call and the check, so the drop to 0 must reach the label within
    // the call.
    player_->SetWinCoinsCount(0);
    EXPECT_EQ(l["win"]->text(), "0");
}

TEST_F(SlotFlow, SpinButtonPressDuringAnAutoRunEndsItAndTheSpinFinishes) {
    SpinButtonBehavior* sb = nullptr;
    buildWithLayer(1000, [&] {
        auto* b = button("Spin", engine::GameObject::create("Panel"));
        sb = b->gameObject()->addComponent<SpinButtonBehavior>();
        sb->slotControls = controls_;
        sb->holdForAuto = true;
        // The button just raises its event. The panel's reaction to a click, starting a spin, is
        // wired by hand.
        sb->ClickEvent.Add([this] { controls_->Spin_Click(); });
        controls_->spinButton = b;
    });
    force(findStops(machine_, [](const Outcome& o) { return !o.any; }));
    controls_->SetAutoSpinsCount(5);
    engine::PointerEventData pointer;
    // A long press switches auto mode on and spins.
    sb->onPointerDown(pointer);
    // This is a little over the 2 s that a press must last to count as long.
    clock_.advance(2.2f);
    EXPECT_TRUE(controls_->Auto());
    sb->onPointerUp(pointer);
    ASSERT_TRUE(clock_.runUntil([&] { return slot_->SlotsRunned(); }, 1.0f));
    // A press while it runs ends the run; the spin in progress still finishes and pays.
    sb->onPointerDown(pointer);
    sb->onPointerUp(pointer);
    EXPECT_FALSE(controls_->Auto());
    ASSERT_TRUE(clock_.runUntil([&] { return idle(); }, 60.0f));
    // Ten more seconds give a run that had not really ended time to spin again. Five spins were
    // set, so a single bet shows that the press stopped the rest.
    clock_.advance(10.0f);
    EXPECT_EQ(bets_.size(), 1u);
}

TEST_F(SlotFlow, RowEventsOfTheWinsRunAfterTheSearch) {
    // The rows are changed before the build because the slot gets its machine from machine_ there.
    // Every row has the action, so whichever line wins will run it.
    for (auto& row : machine_.payTable) row.LineEvent.actions = {SlotEventAction::AddLevelProgress_50};
    const auto stops = findStops(machine_, [](const Outcome& o) { return o.line && !o.scatter && o.jackpot == JackPotType::None; });
    SlotEvents* events = nullptr;
    buildWithLayer(1000, [&] {
        events = engine::GameObject::create("Events")->addComponent<SlotEvents>();
        // This clip has its own name, which keeps the event's sound apart from the slot's "coins"
        // in the record.
        events->winCoinsSound = engine::AudioClip::create("event", 0.5);
    });
    EXPECT_EQ(SlotEvents::Instance.get(), events);
    force(stops);
    spin();
    clock_.advance(1.0f);
    // A stop combination may win on several lines, so more than one play is accepted.
    EXPECT_GE(plays_.count("event"), 1u);
}

// ---- the spin button on its own ----

class SpinButton : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store_;
    // A step of 1/8 s is exact in binary, so sixteen steps add up to exactly 2.0 with no rounding.
    // The test of the 2 s boundary depends on that.
    engine::VirtualClock clock_{0.125f};
    engine::LogCapture log_;
    SlotControls* controls_ = nullptr;
    engine::Button* button_ = nullptr;
    SpinButtonBehavior* sb_ = nullptr;
    engine::Text* autoText_ = nullptr;
    // Records each request to switch auto mode, true for on and false for off. Nothing here
    // carries the requests out, so a test changes the mode itself.
    std::vector<bool> tries_;
    int clicks_ = 0;
    engine::PointerEventData pointer_;

    void SetUp() override {
        controls_ = engine::GameObject::create("Controls")->addComponent<SlotControls>();
        button_ = button("Spin", engine::GameObject::create("Panel"));
        sb_ = button_->gameObject()->addComponent<SpinButtonBehavior>();
        sb_->slotControls = controls_;
        sb_->holdForAuto = true;
        autoText_ = child("AutoText", button_->gameObject(), {10, 10})->addComponent<engine::Text>();
        sb_->autoText = autoText_;
        sb_->TrySetAutoEvent.Add([this](bool on) { tries_.push_back(on); });
        sb_->ClickEvent.Add([this] { ++clicks_; });
        // Runs the first frame with all wiring in place, so each test begins with a button that
        // has started up.
        clock_.step();
    }
};

TEST_F(SpinButton, ALongPressOfExactlyTwoSecondsIsNotAutoJustOverIsOnce) {
    EXPECT_EQ(autoText_->text(), "Hold for AutoSpin");
    sb_->onPointerDown(pointer_);
    // Sixteen frames bring the press to exactly 2.0 s, which must not count yet. The next frame
    // makes it 2.125 s and raises the request.
    clock_.advance(2.0f);
    EXPECT_TRUE(tries_.empty());
    clock_.step();
    ASSERT_EQ(tries_, std::vector<bool>{true});
    // Holding on for longer must not repeat the request within the same press.
    clock_.advance(3.0f);
    EXPECT_EQ(tries_.size(), 1u);
}

TEST_F(SpinButton, ATapClicksAndAPressInAutoModeEndsItWithoutAClick) {
    sb_->onPointerDown(pointer_);
    clock_.step();
    sb_->onPointerUp(pointer_);
    EXPECT_EQ(clicks_, 1);
    EXPECT_TRUE(log_.contains("Spin Was up. SpinType: auto - False"));
    clock_.advance(3.0f);
    EXPECT_TRUE(tries_.empty());  // the check ended with the lift

    controls_->StartAuto();
    EXPECT_EQ(autoText_->text(), "AUTO");
    // In auto mode the request to stop comes when the button goes down and does not wait for the
    // lift.
    sb_->onPointerDown(pointer_);
    EXPECT_EQ(tries_, std::vector<bool>{false});
    controls_->ResetAutoSpinsMode();  // what the panel does with it
    // Auto mode is already off at this point, yet the lift gives no click. The press that ended
    // the run must not also start a spin, so the count stays at 1 from the earlier tap.
    sb_->onPointerUp(pointer_);
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(autoText_->text(), "Hold for AutoSpin");
}

TEST_F(SpinButton, ExitingOrADisabledButtonStopsThePress) {
    sb_->onPointerDown(pointer_);
    // Leaving the button cancels the long press although the pointer was not lifted, so waiting
    // past 2 s raises nothing.
    sb_->onPointerExit(pointer_);
    clock_.advance(3.0f);
    EXPECT_TRUE(tries_.empty());
    // A disabled button must ignore the whole gesture, giving neither an auto request after the
    // wait nor a click on the lift.
    button_->setInteractable(false);
    sb_->onPointerDown(pointer_);
    clock_.advance(3.0f);
    sb_->onPointerUp(pointer_);
    EXPECT_TRUE(tries_.empty());
    EXPECT_EQ(clicks_, 0);
}

// A button whose image swaps between two sprites; the pressed one is the second.
struct LookButton {
    engine::SpriteRef normal = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(8, 8), 8.0f);
    // A second sprite with its own texture, so that shownPressed() can tell the two looks apart.
    engine::SpriteRef pressed = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(8, 8), 8.0f);
    engine::Button* widget = nullptr;
    engine::Image* image = nullptr;
    LookButton(const char* name, engine::GameObject* parent) : widget(button(name, parent)) {
        image = widget->gameObject()->addComponent<engine::Image>();
        image->setSprite(normal);
        widget->spriteState.pressedSprite = pressed;
    }
    bool shownPressed() const { return image->sprite() == pressed; }
};

TEST(SlotHold, HoldButtonsShowTheHeldReelsAndTheLabelsTheMultiplier) {
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock;
    auto* c = engine::GameObject::create("Controls")->addComponent<SlotControls>();
    engine::GameObject* panel = engine::GameObject::create("Hold");
    std::vector<LookButton> buttons{{"Hold1", panel}, {"Hold2", panel}, {"Hold3", panel}};
    for (auto& b : buttons) c->hold.holdButtons.emplace_back(b.widget);
    auto* label = child("Multiplier", panel, {10, 10})->addComponent<engine::Text>();
    c->hold.multiplierText.emplace_back(label);
    c->useHold = true;
    // Three entries, one for each hold button, are set up before the first click.
    c->hold.SetLength(3);
    clock.step();
    // The multiplier is 1 with nothing held, 2 with one reel and 4 with two.
    EXPECT_EQ(label->text(), "1");
    c->HoldClick(0);
    EXPECT_TRUE(buttons[0].shownPressed());
    EXPECT_EQ(label->text(), "2");
    c->HoldClick(1);
    c->HoldClick(2);  // the oldest hold is let go
    // The third click keeps the number of holds at two: reel 0 is released as reel 2 is taken, so
    // the multiplier is 4 as for any two holds.
    EXPECT_FALSE(buttons[0].shownPressed());
    EXPECT_TRUE(buttons[1].shownPressed());
    EXPECT_TRUE(buttons[2].shownPressed());
    EXPECT_EQ(label->text(), "4");
    // Clicking a held reel releases it. Reel 2 alone is left, and the multiplier falls back to 2.
    c->HoldClick(1);
    EXPECT_FALSE(buttons[1].shownPressed());
    EXPECT_EQ(label->text(), "2");

    // The auto button shows auto mode pressed; leaving it shows it released.
    LookButton autoButton("Auto", panel);
    c->autoSpinButton = autoButton.widget;
    // The same click handler turns auto mode on and, when called again, off, and the button's
    // picture follows in both directions.
    c->AutoSpin_Click();
    EXPECT_TRUE(c->Auto());
    EXPECT_TRUE(autoButton.shownPressed());
    c->AutoSpin_Click();
    EXPECT_FALSE(c->Auto());
    EXPECT_FALSE(autoButton.shownPressed());
}

TEST(SlotSettings, ValidateKeepsMotionAndJackpotCountsInRange) {
    engine::VirtualClock clock;
    auto* slot = engine::GameObject::create("Slot")->addComponent<SlotController>();
    // The motion values lie outside their ranges on purpose: 2 comes back as 1, -1 as 0, 30 as 10
    // and 0.15 as 0.05.
    slot->motion.inRotTime = 2.0f;
    slot->motion.outRotTime = -1.0f;
    slot->motion.inRotAngle = 30.0f;
    slot->motion.mainRotateTimeRandomize = 0.15f;
    slot->machine.jackPotIncValue = -3;
    // Mini is used and Maxi is not, while all three counts start at 0. Each count is raised to at
    // least 1, and a count must also exceed that of the level below when that level is used. Maxi
    // therefore becomes 2, and Mega stays at 1.
    slot->machine.jackpot.useMiniJacPot = true;
    slot->machine.jackpot.useMaxiJacPot = false;
    slot->machine.jackpot.miniJackPotCount = 0;
    slot->machine.jackpot.maxiJackPotCount = 0;
    slot->machine.jackpot.megaJackPotCount = 0;
    // One scatter row with a count of 0 checks that the correction reaches into the pay table's
    // rows.
    slot->machine.scatterPayTable.resize(1);
    slot->machine.scatterPayTable[0].scattersCount = 0;
    slot->Validate();
    EXPECT_FLOAT_EQ(slot->motion.inRotTime, 1.0f);
    EXPECT_FLOAT_EQ(slot->motion.outRotTime, 0.0f);
    EXPECT_FLOAT_EQ(slot->motion.inRotAngle, 10.0f);
    EXPECT_FLOAT_EQ(slot->motion.mainRotateTimeRandomize, 0.05f);
    EXPECT_EQ(slot->machine.jackPotIncValue, 0);
    EXPECT_EQ(slot->machine.jackpot.miniJackPotCount, 1);
    EXPECT_EQ(slot->machine.jackpot.maxiJackPotCount, 2);  // above the Mini count, Mini being used
    EXPECT_EQ(slot->machine.jackpot.megaJackPotCount, 1);  // Maxi unused
    EXPECT_EQ(slot->machine.scatterPayTable[0].scattersCount, 1);
}

TEST(SlotEventsHooks, TheChestMiniGameOpensThroughTheWindowLayer) {
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock{0.05f};
    engine::GameObject* go = engine::GameObject::create("Gui");
    rectOf(go, {800, 600});
    auto* gui = go->addComponent<GuiController>();
    auto* events = engine::GameObject::create("Events")->addComponent<SlotEvents>();
    events->chestsTemplate = messageBox("Chests");
    // The window controller and the events object get their first frame before the action asks for
    // a window.
    clock.step();
    events->OnRowAction(SlotEventAction::ShowChestMiniGame);
    // Gives the window time to open before the open windows are counted. Exactly one is expected.
    clock.advance(1.0f);
    ASSERT_EQ(gui->GetAllPopUps().size(), 1u);
    // One takes the singular and two the plural.
    EXPECT_EQ(GetMoneyName(1), "coin");
    EXPECT_EQ(GetMoneyName(2), "coins");
}

}  // namespace
