// The win show over the pay-line display on the tiny machine: the winning lines drawn one after the
// other (or together), each playing its win for the show time, the line callbacks of the first pass,
// and a cancel that ends it all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/virtual_clock.h"
#include "engine/render/line_renderer.h"
#include "slot/engine/line_renderers.h"
#include "slot/engine/machine.h"
#include "slot/engine/pay_lines.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_player.h"
#include "slot/engine/statistics.h"
#include "slot/engine/win_effects.h"
#include "tests/support/store_fixture.h"

namespace {

using namespace Spinwell;

// Builds a complete slot in code: controls, win controller, reels, and a line display made from
// the same machine data as the search. Tests first call spinToLineWins to get a finished spin with
// known winning lines, then start a show by hand and follow it on the virtual clock. The line
// selection test needs no spin.
class WinShow : public ::testing::Test {
protected:
    engine::VirtualClock clock_{1.0f / 50.0f};
    testsupport::ScopedDeviceStore store_;
    SlotMachineData machine_;
    SlotController* slot_ = nullptr;
    WinController* wc_ = nullptr;
    LinesController* display_ = nullptr;
    int settled_ = 0;

    void SetUp() override {
        std::string error;
        auto m = LoadMachineFile(std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/tiny_machine.json", &error);
        ASSERT_TRUE(m) << error;
        machine_ = *m;
        // The balance is in the store before any component that could read it exists.
        store_.store().setString("wallet", "1000");
        auto* go = engine::GameObject::create("Slot");
        // Switched off so that no congratulation mixes with the show times measured here.
        go->addComponent<SlotPlayer>()->useBigWinCongratulation = false;
        auto* controls = go->addComponent<SlotControls>();
        wc_ = go->addComponent<WinController>();
        slot_ = go->addComponent<SlotController>();
        slot_->machine = machine_;
        slot_->controls = controls;
        slot_->winController = wc_;
        slot_->motion.mainRotTime = 1.0f;
        auto* effects = engine::GameObject::create("Effects", go);
        auto* scale = engine::GameObject::create("Scale", effects);
        scale->addComponent<WinSpriteScaleBehavior>()->winTag = "spritescale";
        // Inactive, so the template itself does not play; tiles show copies of it.
        effects->setActive(false);
        slot_->winSymbolBehaviors.emplace_back(scale);
        for (int r = 0; r < machine_.ReelsCount(); ++r) {
            auto* reel = engine::GameObject::create("Reel" + std::to_string(r + 1), go);
            // Side by side: each reel's probes find its own tiles.
            reel->transform()->setLocalPosition({4.0f * static_cast<float>(r), 0.0f, 0.0f});
            slot_->slotGroupsBeh.emplace_back(reel->addComponent<SlotGroupBehavior>());
        }
        auto* lines = engine::GameObject::create("Lines", go);
        display_ = lines->addComponent<LinesController>();
        display_->slot = slot_;
        display_->controls = controls;
        auto* templ = engine::GameObject::create("Solid", go);
        templ->addComponent<engine::LineRenderer>();
        // Lines draw through renderers of this type, which drawn() relies on when it casts. The
        // template object is made inactive so that it does not draw itself.
        display_->slotLineRendererTemplate = templ->addComponent<SolidLineRenderer>();
        templ->setActive(false);
        for (std::size_t k = 0; k < machine_.lines.size(); ++k) {
            auto* line = engine::GameObject::create("Line " + std::to_string(k + 1), lines)->addComponent<LineBehavior>();
            // Line numbers start at 1, while display_->Line() and the win list are indexed from 0.
            line->number = static_cast<int>(k) + 1;
            // Each caster pairs a reel with its probe row, taken from the same line data the
            // search uses, so the tiles found on a drawn line are the ones that won.
            for (std::size_t r = 0; r < machine_.lines[k].rows.size(); ++r)
                line->rayCasters.push_back({slot_->slotGroupsBeh[r], machine_.lines[k].rows[r]});
        }
        slot_->linesController = display_;
        slot_->SpinSettledEvent.Add([this](std::int64_t, std::int64_t) { ++settled_; });
        clock_.step();
        controls->SetLineBet(1);
    }

    // Spins to the first stops (odometer order) with at least `lines` winning lines and nothing else.
    void spinToLineWins(std::size_t lines) {
        std::vector<int> sizes;
        for (const auto& s : machine_.reels) sizes.push_back(static_cast<int>(s.size()));
        ComboCounterT counter(sizes);
        std::vector<int> stops;
        do {
            SymbolWindow w = SymbolWindow::Uniform(machine_.ReelsCount(), machine_.rows);
            for (int r = 0; r < machine_.ReelsCount(); ++r)
                w.SetReelFromStrip(r, machine_.reels[static_cast<std::size_t>(r)], counter.Combo()[static_cast<std::size_t>(r)]);
            WinSearch search(machine_.SearchSetup());
            search.SearchWinSymbols(w, machine_.lines);
            bool line = false, scatter = false;
            JackPotType jp = JackPotType::None;
            search.HasAnyWinn(line, scatter, jp);
            std::size_t n = 0;
            // The win list has one entry per line, empty for a line that did not win, so its size
            // says nothing about the number of wins.
            for (const auto& x : search.LineWins()) n += x ? 1 : 0;
            // Combinations with a scatter or jackpot are passed over, so that only line wins are
            // left to be shown.
            if (n >= lines && !scatter && jp == JackPotType::None) {
                stops = counter.Combo();
                break;
            }
        } while (counter.Next());
        ASSERT_FALSE(stops.empty()) << "no such stops";
        // The position is held by shared pointer, so copies of the callback continue one common
        // count instead of each starting again at zero.
        auto k = std::make_shared<std::size_t>(0);
        // Hands out the stops in reel order and ignores the requested range. The count wraps: with
        // three stops, the fourth draw gets the first stop again.
        slot_->Rng()->setEngineRange([stops, k](int, int) { return stops[(*k)++ % stops.size()]; });
        clock_.step();
        slot_->SpinPress();
        // Settling alone is not enough: the slot must also have stopped running before its show is
        // ended. The 60 s limit makes a stuck spin fail instead of hang.
        ASSERT_TRUE(clock_.runUntil([&] { return settled_ > 0 && !slot_->SlotsRunned(); }, 60.0f));
        // The spin's own show ends as a new spin would end it.
        wc_->WinEffectsShow(false);
        wc_->WinShowCancel();
    }

    // Gives indexes from 0 in ascending order, the same ones drawnLines returns, so the two lists
    // can be compared directly.
    std::vector<int> winningLines() const {
        std::vector<int> out;
        const auto& wins = wc_->Search().LineWins();
        for (std::size_t i = 0; i < wins.size(); ++i)
            if (wins[i]) out.push_back(static_cast<int>(i));
        return out;
    }
    bool drawn(int index) const {
        // A line without a renderer gives a null cast and counts as not drawn. Only the first
        // renderer of a line is looked at.
        auto* r = dynamic_cast<SolidLineRenderer*>(display_->Line(index)->sLR.get());
        return r && r->rend.front()->enabled();
    }
    std::vector<int> drawnLines() const {
        std::vector<int> out;
        for (int i = 0; i < display_->LinesCount(); ++i)
            if (drawn(i)) out.push_back(i);
        return out;
    }
};

TEST_F(WinShow, SequencedDrawsEachWinningLineForItsTimeThenCompletes) {
    spinToLineWins(2);
    const auto wins = winningLines();
    for (int i : wins) EXPECT_TRUE(display_->Line(i)->win.has_value());
    std::vector<int> reported;
    std::vector<float> at;
    bool complete = false;
    const float start = engine::Time::time();
    // Each line is shown for 5 s and reported when its time is up, so two lines report at about 5
    // s and 10 s, and the show completes with the last report.
    wc_->WinSymbolShow(
        WinLineFlashing::Sequenced,
        [&](const WinData&) {
            at.push_back(engine::Time::time() - start);
            reported.push_back(static_cast<int>(reported.size()));
        },
        [&] { complete = true; });
    // No frame has passed yet: the first line must be drawn by the call itself.
    EXPECT_EQ(drawnLines(), (std::vector<int>{wins[0]}));
    for (auto* tile : display_->Line(wins[0])->WinSymbols()) EXPECT_TRUE(tile->HasWinObject());
    // Just past the first 5 s, so the first line has to be hidden and the second drawn in its
    // place.
    clock_.advance(5.1f);
    EXPECT_EQ(drawnLines(), (std::vector<int>{wins[1]}));
    ASSERT_TRUE(clock_.runUntil([&] { return complete; }, 60.0f));
    const float total = engine::Time::time() - start;
    EXPECT_NEAR(total, 5.0f * static_cast<float>(wins.size()), 0.1f);
    ASSERT_EQ(at.size(), wins.size());
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 5.0f * static_cast<float>(i + 1), 0.1f);
    // Later passes repeat without reporting.
    clock_.advance(12.0f);
    EXPECT_EQ(at.size(), wins.size());
    EXPECT_TRUE(wc_->ShowRunning());
    EXPECT_EQ(drawnLines().size(), 1u);
}

TEST_F(WinShow, AllDrawsEveryWinningLineTogetherForOneStep) {
    spinToLineWins(2);
    // One second is below the shortest time the show accepts, so this also checks that it is
    // raised to 3.
    wc_->lineWinShowTime = 1.0f;  // used as 3
    bool complete = false;
    int reported = 0;
    const float start = engine::Time::time();
    wc_->WinSymbolShow(WinLineFlashing::All, [&](const WinData&) { ++reported; }, [&] { complete = true; });
    EXPECT_EQ(drawnLines(), winningLines());
    ASSERT_TRUE(clock_.runUntil([&] { return complete; }, 30.0f));
    // The lines share one step, so the time is 3 s however many of them won.
    EXPECT_NEAR(engine::Time::time() - start, 3.0f, 0.1f);
    EXPECT_EQ(reported, static_cast<int>(winningLines().size()));
}

TEST_F(WinShow, NoneReportsTheLinesWithoutDrawingThem) {
    spinToLineWins(1);
    bool complete = false;
    int reported = 0;
    wc_->WinSymbolShow(WinLineFlashing::None, [&](const WinData&) { ++reported; }, [&] { complete = true; });
    EXPECT_TRUE(drawnLines().empty());
    // Without flashing the lines stay hidden, but their tiles still play the win effect.
    for (auto* tile : display_->Line(winningLines()[0])->WinSymbols()) EXPECT_TRUE(tile->HasWinObject());
    ASSERT_TRUE(clock_.runUntil([&] { return complete; }, 30.0f));
    EXPECT_EQ(reported, static_cast<int>(winningLines().size()));
}

TEST_F(WinShow, CancelEndsTheShowAndItsCallbacks) {
    spinToLineWins(2);
    int reported = 0;
    bool complete = false;
    wc_->WinSymbolShow(WinLineFlashing::Sequenced, [&](const WinData&) { ++reported; }, [&] { complete = true; });
    // Two seconds is inside the first line's 5 s, so no line has been reported yet and the cancel
    // must prevent even the first report.
    clock_.advance(2.0f);
    // Taken before the cancel, so that the very tiles that were playing are checked afterwards.
    const auto first = display_->Line(winningLines()[0])->WinSymbols();
    wc_->WinEffectsShow(false);
    wc_->WinShowCancel();
    EXPECT_TRUE(drawnLines().empty());
    for (auto* tile : first) EXPECT_FALSE(tile->HasWinObject());
    // The first report would have come at 5 s, so any timer left running would show up well within
    // this wait.
    clock_.advance(30.0f);
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(complete);
    EXPECT_FALSE(wc_->ShowRunning());
}

TEST_F(WinShow, SelectedLinesShowAndHideTogether) {
    // A count of 3 selects the first three lines, at indexes 0 to 2. No spin is needed, since
    // selected lines are shown whether or not they win.
    display_->controls->SetSelectedLinesCount(3, false);
    wc_->ShowSelectedLines(false);
    EXPECT_EQ(drawnLines(), (std::vector<int>{0, 1, 2}));
    wc_->HideAllLines();
    // The lines were hidden just before, so these three must have been drawn by this call.
    wc_->ShowSelectedLines(true);
    EXPECT_EQ(drawnLines().size(), 3u);
    wc_->WinEffectsShow(false);  // every line stops flashing and burning, and so hides
    EXPECT_TRUE(drawnLines().empty());
}

}  // namespace
