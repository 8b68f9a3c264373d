// The spin flow on the tiny machine: reels turning to forced stops, the search through the win
// controller, what each spin costs and pays, free spins, auto mode, hold, jackpots and refusals.
#include "tests/slot/engine/slot_fixture.h"
#include "engine/core/time.h"

namespace {

using namespace slottest;

// findStops() looks for stops whose window meets the condition, and force() makes the spin land
// there, so the outcome is chosen rather than drawn.
TEST_F(SlotSpin, LosingSpinTakesTheBetAndPaysNothing) {
    build();
    const auto stops = findStops(machine_, [](const Outcome& o) { return !o.any; });
    force(stops);
    const std::int64_t bet = controls_->TotalBet();
    EXPECT_EQ(bet, 5);  // line bet 1 on the 5 lines
    spin();
    EXPECT_EQ(positions(), stops);
    expectWindowAtPositions();
    EXPECT_EQ(wallet(), 1000 - bet);
    EXPECT_EQ(wins_.back(), 0);
    EXPECT_EQ(player_->WinCoins(), 0);
    EXPECT_FLOAT_EQ(player_->LevelProgress(), 0.5f);
}

TEST_F(SlotSpin, LineWinPaysTheSearchTimesTheLineBet) {
    build();
    const auto stops = findStops(machine_, [](const Outcome& o) {
        return o.line && !o.scatter && o.jackpot == JackPotType::None;
    });
    controls_->SetLineBet(6);
    force(stops);
    // The expected pay comes from a search of its own, run straight on the window and not on the
    // slot. Its coins are for a line bet of 1, hence the factor 6; the bet taken is 6 * 5 lines =
    // 30.
    WinSearch search(machine_.SearchSetup());
    search.SearchWinSymbols(outcomeAt(machine_, stops).window, machine_.lines);
    const std::int64_t expected = search.GetWinCoins() * search.GetPayMultiplier() * 6;
    ASSERT_GT(expected, 0);
    spin();
    EXPECT_EQ(wins_.back(), expected);
    EXPECT_EQ(wallet(), 1000 - 30 + expected);
    EXPECT_EQ(player_->WinCoins(), expected);
    // Each winning cell maps back to the tile under its probe.
    auto* wc = slot_->winController.get();
    for (const auto& w : wc->Search().LineWins()) {
        if (!w) continue;
        for (const auto& c : w->Symbols())
            EXPECT_EQ(wc->TileAt(c), slot_->slotGroupsBeh[static_cast<std::size_t>(c.reel)]->GetSymbol(c.row));
    }
    EXPECT_TRUE(wc->ShowRunning());
}

TEST_F(SlotSpin, ScatterWinGivesFreeSpinsThatThenPayTheSpins) {
    build();
    // Stops the free spins from starting by themselves, so that the count can be read and the next
    // one started by hand.
    controls_->autoPlayFreeSpins = false;
    const auto stops = findStops(machine_, [](const Outcome& o) {
        return o.scatter && !o.line && o.jackpot == JackPotType::None;
    });
    force(stops);
    spin();
    const int free = controls_->FreeSpins();
    ASSERT_GE(free, 1);
    const std::int64_t afterFirst = wallet();
    EXPECT_EQ(afterFirst, 1000 - 5 + wins_.back());
    // The next spin is paid with a free spin: no bet is taken.
    force(findStops(machine_, [](const Outcome& o) { return !o.any; }));
    spin();
    EXPECT_EQ(bets_.back(), 0);
    EXPECT_EQ(controls_->FreeSpins(), free - 1);
    EXPECT_EQ(wallet(), afterFirst);
}

TEST_F(SlotSpin, FreeSpinsPlayThemselvesUntilUsedUp) {
    build();
    const auto scatter = findStops(machine_, [](const Outcome& o) {
        return o.scatter && !o.line && o.jackpot == JackPotType::None;
    });
    force(scatter);
    int ended = 0;
    slot_->EndFreeGamesEvent.Add([&] { ++ended; });
    spin();
    const int free = controls_->FreeSpins();
    ASSERT_GE(free, 1);
    // Losing windows from here on win no further free spins, so the number of settled spins is
    // fixed: the paid one plus the free ones counted above.
    force(findStops(machine_, [](const Outcome& o) { return !o.any; }));
    ASSERT_TRUE(clock_.runUntil([&] { return idle() && controls_->FreeSpins() == 0; }, 600.0f));
    EXPECT_EQ(static_cast<int>(bets_.size()), 1 + free);
    for (std::size_t i = 1; i < bets_.size(); ++i) EXPECT_EQ(bets_[i], 0);
    EXPECT_EQ(ended, 1);
}

TEST_F(SlotSpin, JackpotIsPaidAndResetAtOnceAndSavedPerScene) {
    // The tiny strips show at most two jackpot symbols.
    machine_.jackpot.miniJackPotCount = 2;
    machine_.jackpot.maxiJackPotCount = 3;
    machine_.jackpot.megaJackPotCount = 4;
    build();
    controls_->saveData = true;
    const auto stops = findStops(machine_, [](const Outcome& o) { return o.jackpot != JackPotType::None; });
    const JackPotType type = outcomeAt(machine_, stops).jackpot;
    force(stops);
    // The jackpot grows by this spin's step before it is paid, so the win is the present value
    // plus one increment. The same order gives exactly two change events: first the grown amount,
    // then the reset to the start.
    const std::int64_t amount = controls_->GetJackPotCoins(type) + machine_.jackPotIncValue;
    std::vector<int> changes;
    auto& event = type == JackPotType::Mini   ? controls_->ChangeMiniJackPotEvent
                  : type == JackPotType::Maxi ? controls_->ChangeMaxiJackPotEvent
                                              : controls_->ChangeMegaJackPotEvent;
    event.Add([&](int v) { changes.push_back(v); });
    // Pressed directly and not through spin(), because the next checks belong to the moment the
    // win is settled, before the slot has finished with the spin.
    slot_->SpinPress();
    ASSERT_TRUE(clock_.runUntil([&] { return !bets_.empty(); }, 60.0f));
    // Paid and back at its start before any celebration wait.
    EXPECT_GE(wins_.back(), amount);
    const int start = type == JackPotType::Mini ? machine_.miniStart : type == JackPotType::Maxi ? machine_.maxiStart : machine_.megaStart;
    EXPECT_EQ(controls_->GetJackPotCoins(type), start);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], amount);
    EXPECT_EQ(changes[1], start);
    EXPECT_EQ(player_->WinCoins(), amount);
    ASSERT_TRUE(clock_.runUntil([&] { return !slot_->SlotsRunned(); }, 60.0f));
    EXPECT_EQ(wallet(), 1000 - 5 + wins_.back());
    // The other jackpots grew by their step and are stored under this scene's keys.
    const std::string key = SlotControls::SaveMiniJackPotKey();
    EXPECT_NE(key.find("_zq_slot_minijackpot"), std::string::npos);
    EXPECT_EQ(store().getInt(key, -1), controls_->MiniJackPot());
}

TEST_F(SlotSpin, AutoSpinRunsItsCountAndStops) {
    build();
    force(findStops(machine_, [](const Outcome& o) { return !o.any; }));
    // One call to force() serves all three spins, which is why the total cost is simply 3 * 5 = 15
    // coins.
    controls_->SetAutoSpinsCount(3);
    slot_->AutoSpin_Click();
    EXPECT_TRUE(controls_->Auto());
    ASSERT_TRUE(clock_.runUntil([&] { return idle(); }, 120.0f));
    clock_.advance(10.0f);
    EXPECT_EQ(bets_.size(), 3u);
    EXPECT_EQ(controls_->AutoSpinsCounter(), 3);
    EXPECT_EQ(wallet(), 1000 - 15);
}

TEST_F(SlotSpin, HoldKeepsTheHeldReelsAndDrawsTheOthers) {
    build();
    controls_->useHold = true;
    const auto first = findStops(machine_, [](const Outcome& o) { return !o.any; });
    force(first);
    spin();
    EXPECT_EQ(controls_->TotalBet(), 5);  // nothing held: no multiplier
    controls_->HoldClick(0);
    EXPECT_EQ(controls_->TotalBet(), 5 * controls_->hold.betMultiplier_1);
    std::vector<int> next = first;
    next[1] = (first[1] + 3) % static_cast<int>(machine_.reels[1].size());
    next[2] = (first[2] + 4) % static_cast<int>(machine_.reels[2].size());
    // next is where the reels must end and drawn is what the draw is told. They differ in reel 0
    // alone, so if the held reel took its draw, positions() would show the stop after first[0] and
    // the test would fail.
    std::vector<int> drawn = next;
    drawn[0] = (first[0] + 1) % static_cast<int>(machine_.reels[0].size());  // the held reel ignores its draw
    force(drawn);
    const std::int64_t before = wallet();
    spin();
    EXPECT_EQ(positions(), next);
    expectWindowAtPositions();
    EXPECT_EQ(bets_.back(), 10);
    EXPECT_EQ(wallet(), before - 10 + wins_.back());
    // Two held and a third pressed: the oldest is let go, the multiplier stays the two-reel one.
    controls_->HoldClick(1);
    controls_->HoldClick(2);
    EXPECT_EQ(controls_->hold.GetHoldReels(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(controls_->hold.GetMultiplier(), controls_->hold.betMultiplier_2);
}

TEST_F(SlotSpin, SpinTheBalanceCannotCoverIsRefusedAndEndsAutoMode) {
    // Four coins stand against a bet of 5. The refusal has to end auto mode as well, or the spins
    // still to come could be refused one after another; the single message shows that this does
    // not happen.
    build(4);
    std::vector<std::string> told;
    slot_->SpinRefusedEvent.Add([&](const std::string& t) { told.push_back(t); });
    controls_->SetAutoSpinsCount(5);
    slot_->AutoSpin_Click();
    clock_.advance(2.0f);
    EXPECT_FALSE(slot_->SlotsRunned());
    EXPECT_FALSE(controls_->Auto());
    EXPECT_TRUE(bets_.empty());
    EXPECT_EQ(wallet(), 4);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Not enough coins"), std::string::npos);
}

TEST_F(SlotSpin, ProbesEqualTheStripWindowOverAThousandSpins) {
    build(1000000);
    // Nothing is forced in this test, so the stops come from the generator chosen below. The short
    // times keep a thousand turns cheap, and 1000 spins at 5 coins are far below the starting
    // million, so the balance does not run out.
    slot_->motion.mainRotTime = 0.05f;
    slot_->motion.inRotTime = 0.0f;
    slot_->motion.outRotTime = 0.0f;
    slot_->motion.mainRotateTimeRandomize = 0.0f;
    slot_->RandomGenerator = RNGType::MersenneTwister;
    slot_->winController->lineWinShowTime = 3.0f;
    SlotStatistics stats(machine_);
    stats.CreateTriples();
    for (int i = 0; i < 1000; ++i) {
        slot_->SpinPress();
        ASSERT_TRUE(clock_.runUntil([&] { return bets_.size() == static_cast<std::size_t>(i + 1); }, 60.0f));
        const auto pos = positions();
        for (int r = 0; r < machine_.ReelsCount(); ++r) {
            const auto& reel = *slot_->slotGroupsBeh[static_cast<std::size_t>(r)];
            const auto& triple = stats.Triples()[static_cast<std::size_t>(r)][static_cast<std::size_t>(pos[static_cast<std::size_t>(r)])];
            // The top probe shows the triple's third id, the bottom its first.
            ASSERT_EQ(reel.ProbeSymbolId(0), triple.ordering[2]) << i;
            ASSERT_EQ(reel.ProbeSymbolId(1), triple.ordering[1]) << i;
            ASSERT_EQ(reel.ProbeSymbolId(2), triple.ordering[0]) << i;
        }
        expectWindowAtPositions();
        // The settling comes before the slot is free again. Without this wait the next press could
        // fall into the running spin, where a press does nothing.
        ASSERT_TRUE(clock_.runUntil([&] { return !slot_->SlotsRunned(); }, 60.0f));
    }
}

// Leaving mid-spin (the slot destroyed or disabled while the reels turn) settles the drawn spin
// once: the same bet, win and free spins as a completed spin on the same stops.
struct LeaveCase {
    // The list at INSTANTIATE_TEST_SUITE_P fills these fields by position, so their order must
    // stay and a new flag goes at the end. name also becomes the last part of the test's name, so
    // it must be unique and made of letters and digits.
    const char* name;
    std::function<bool(const Outcome&)> want;
    bool smallJackpots = false;  // the tiny strips show at most two jackpot symbols
    bool holdFirstReel = false;
    bool disableOnly = false;
};

class SlotLeave : public SlotSpin, public ::testing::WithParamInterface<LeaveCase> {};

// The spin is played twice on the same stops: once to its end, to record bet, win, wallet change
// and free spins, then again and left after half a second. The second must give the same figures,
// settled one time. As slot_ may be destroyed by then, the results are read from the records, the
// event and the stored wallet.
TEST_P(SlotLeave, LeavingMidSpinSettlesTheDrawnSpinOnce) {
    const LeaveCase& lc = GetParam();
    if (lc.smallJackpots) {
        machine_.jackpot.miniJackPotCount = 2;
        machine_.jackpot.maxiJackPotCount = 3;
        machine_.jackpot.megaJackPotCount = 4;
    }
    build();
    controls_->autoPlayFreeSpins = false;
    const auto stops = findStops(machine_, lc.want);
    std::vector<int> drawn = stops;
    if (lc.holdFirstReel) {
        controls_->useHold = true;
        // A first full spin brings reel 0 to its stop, because a hold keeps a reel where it
        // stands.
        force(stops);
        spin();
        controls_->HoldClick(0);
        drawn[0] = (stops[0] + 1) % static_cast<int>(machine_.reels[0].size());  // the held reel ignores it
    }
    force(drawn);
    int freeSpins = 0;
    controls_->ChangeFreeSpinsEvent.Add([&](int v) { freeSpins = v; });
    // The completed spin.
    std::int64_t before = wallet();
    spin();
    // change holds both the bet and the win. In the jackpot case the repeat can pay the same,
    // since the win puts the jackpot back to its start and the next spin adds the same step.
    const std::int64_t bet = bets_.back(), win = wins_.back(), change = wallet() - before;
    const int wonSpins = controls_->FreeSpins();
    // Free spins won by the first run would pay for the second one, and its bet would be 0; so
    // they are cleared.
    controls_->SetFreeSpinsCount(0);
    // The same stops again, left while the reels turn.
    before = wallet();
    const std::size_t settled = bets_.size();
    engine::LogCapture log;
    slot_->SpinPress();
    clock_.advance(0.5f);
    ASSERT_TRUE(slot_->SlotsRunned());
    ASSERT_EQ(bets_.size(), settled);
    if (lc.disableOnly) {
        slot_->setEnabled(false);
        EXPECT_FALSE(slot_->SlotsRunned());
    } else {
        engine::destroy(slot_->gameObject());
    }
    clock_.advance(10.0f);
    ASSERT_EQ(bets_.size(), settled + 1);
    EXPECT_EQ(bets_.back(), bet);
    EXPECT_EQ(wins_.back(), win);
    EXPECT_EQ(std::stoll(store().getString("wallet")), before + change);
    EXPECT_EQ(freeSpins, wonSpins);
    EXPECT_EQ(log.count("left mid-spin; the spin is settled"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotLeave,
    ::testing::Values(LeaveCase{"loser", [](const Outcome& o) { return !o.any; }},
                      LeaveCase{"line", [](const Outcome& o) { return o.line && o.jackpot == JackPotType::None; }},
                      LeaveCase{"scatter", [](const Outcome& o) { return o.scatter && !o.line && o.jackpot == JackPotType::None; }},
                      LeaveCase{"jackpot", [](const Outcome& o) { return o.jackpot != JackPotType::None; }, true},
                      LeaveCase{"held", [](const Outcome& o) { return o.line && o.jackpot == JackPotType::None; }, false, true},
                      LeaveCase{"disabled", [](const Outcome& o) { return o.line && o.jackpot == JackPotType::None; }, false, false, true}),
    [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

TEST_F(SlotSpin, LeavingAFreeSpinMidSpinUsesIt) {
    build();
    controls_->autoPlayFreeSpins = false;
    controls_->SetFreeSpinsCount(2);
    force(findStops(machine_, [](const Outcome& o) { return !o.any; }));
    // Starts at the given count, so the check for 1 fails if the event never arrives.
    int freeSpins = 2;
    controls_->ChangeFreeSpinsEvent.Add([&](int v) { freeSpins = v; });
    slot_->SpinPress();
    clock_.advance(0.5f);
    engine::destroy(slot_->gameObject());
    clock_.advance(10.0f);
    ASSERT_EQ(bets_.size(), 1u);
    EXPECT_EQ(bets_[0], 0);
    EXPECT_EQ(freeSpins, 1);
    EXPECT_EQ(store().getString("wallet"), "1000");
}

// A winning window that gives no free spins.
bool winsNoFreeSpins(const SlotMachineData& m, const Outcome& o) {
    // A line win may bring free spins without a scatter, so ruling out scatters is not enough and
    // the search is asked for its spins too.
    WinSearch search(m.SearchSetup());
    search.SearchWinSymbols(o.window, m.lines);
    return o.line && !o.scatter && o.jackpot == JackPotType::None && search.GetWinSpins() == 0;
}

TEST_F(SlotSpin, FreeGamesEndOnlyWhenTheLastFreeSpinIsUsedWonOrLost) {
    for (const bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay ? "auto play" : "one press each");
        build();
        controls_->autoPlayFreeSpins = autoPlay;
        const auto winner = findStops(machine_, [&](const Outcome& o) { return winsNoFreeSpins(machine_, o); });
        const auto loser = findStops(machine_, [](const Outcome& o) { return !o.any; });
        // Four free spins run as win, loss, win, loss, and none of them adds another. A win or a
        // loss before the fourth must leave the end event silent, so the counts noted after each
        // spin read 0, 0, 0, 1.
        controls_->SetFreeSpinsCount(4);
        int ended = 0;
        slot_->EndFreeGamesEvent.Add([&] { ++ended; });
        std::vector<int> endedAfter;
        for (int k = 0; k < 4; ++k) {
            // The stops are set before the next spin draws. In auto play the following spin starts
            // by itself, so from k = 1 on the loop only waits for its settlement, while the other
            // mode presses for each one.
            force(k % 2 == 0 ? winner : loser);
            if (autoPlay && k > 0) {
                ASSERT_TRUE(clock_.runUntil([&] { return bets_.size() > static_cast<std::size_t>(k) && !slot_->SlotsRunned(); }, 60.0f));
            } else {
                spin();
            }
            endedAfter.push_back(ended);
        }
        ASSERT_TRUE(clock_.runUntil([&] { return idle(); }, 60.0f));
        clock_.advance(10.0f);
        EXPECT_EQ(endedAfter, (std::vector<int>{0, 0, 0, 1}));
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(controls_->FreeSpins(), 0);
        dropSlot();
    }
}

TEST_F(SlotSpin, ARefusedPressLeavesTheLastWinOnTheScreen) {
    // Five coins pay exactly one spin at line bet 1. After the win the line bet is raised to its
    // limit, and the ASSERT below confirms that the wallet can't cover it, so the second press
    // must be refused.
    build(5);
    force(findStops(machine_, [](const Outcome& o) { return o.line && !o.scatter && o.jackpot == JackPotType::None; }));
    spin();
    const std::int64_t win = wins_.back();
    ASSERT_GT(win, 0);
    controls_->SetLineBet(controls_->maxLineBet);
    ASSERT_GT(controls_->TotalBet(), wallet());
    auto* wc = slot_->winController.get();
    // An unchanged number shows that the display was left alone; ShowRunning() by itself would
    // also be true if the press had stopped it and started it again.
    const auto generation = wc->ShowGeneration();
    slot_->SpinPress();
    clock_.advance(1.0f);
    EXPECT_EQ(bets_.size(), 1u);
    EXPECT_TRUE(wc->ShowRunning());
    EXPECT_EQ(wc->ShowGeneration(), generation);
    EXPECT_EQ(player_->WinCoins(), win);
    bool line = false, scatter = false;
    JackPotType jp = JackPotType::None;
    EXPECT_TRUE(wc->Search().HasAnyWinn(line, scatter, jp));
}

TEST_F(SlotSpin, PercentJackpotsGrowByTheirShareOfTheStartPerSpin) {
    struct Case {
        int value, megaStart, miniStart;
        std::int64_t megaStep, miniStep;
    };
    // The step is a share of the start value, not of the present one, and is rounded down to whole
    // coins. With 5 % the mega jackpot goes 1000, 1050, 1100, 1150; a share of the present value
    // would give 1102 after the second spin. For the mini one 5 % of 10 is 0.5, so it stays at 10.
    for (const Case& k : {Case{1, 1000, 10, 10, 0}, Case{0, 1000, 10, 0, 0}, Case{5, 1000, 10, 50, 0}}) {
        SCOPED_TRACE(k.value);
        machine_.jackPotIncType = JackPotIncType::Percent;
        machine_.jackPotIncValue = k.value;
        machine_.megaStart = k.megaStart;
        machine_.miniStart = k.miniStart;
        build();
        force(findStops(machine_, [](const Outcome& o) { return !o.any; }));
        for (int i = 1; i <= 3; ++i) {
            spin();
            EXPECT_EQ(controls_->MegaJackPot(), k.megaStart + i * k.megaStep);
            EXPECT_EQ(controls_->MiniJackPot(), k.miniStart + i * k.miniStep);  // 1 % of 10 rounds down to 0
        }
        dropSlot();
    }
}

TEST_F(SlotSpin, AStoredJackpotBelowItsStartLoadsAsTheStart) {
    machine_.megaStart = 1000;
    // The stored values are written in the callback, because they must be there, with saveData on,
    // before the controls load their jackpots.
    build(1000, [&] {
        controls_->saveData = true;
        store().setInt(SlotControls::SaveMegaJackPotKey(), 500);
        store().setInt(SlotControls::SaveMiniJackPotKey(), 40);
    });
    EXPECT_EQ(controls_->MegaJackPot(), 1000);
    EXPECT_EQ(controls_->MiniJackPot(), 40);  // above its start: kept
}

TEST_F(SlotSpin, JackpotCelebrationWaitsThreeSecondsAloneAndFiveInAutoMode) {
    machine_.jackpot.miniJackPotCount = 2;
    machine_.jackpot.maxiJackPotCount = 3;
    machine_.jackpot.megaJackPotCount = 4;
    for (const bool autoMode : {false, true}) {
        SCOPED_TRACE(autoMode ? "auto" : "alone");
        build();
        force(findStops(machine_, [](const Outcome& o) { return o.jackpot != JackPotType::None; }));
        double settledAt = 0;
        // Time is taken from the settling event, so the turning of the reels is not part of the
        // wait that gets measured.
        slot_->SpinSettledEvent.Add([&](std::int64_t, std::int64_t) { settledAt = engine::Time::timeAsDouble(); });
        if (autoMode) {
            controls_->SetAutoSpinsCount(1);
            slot_->AutoSpin_Click();
        } else {
            slot_->SpinPress();
        }
        ASSERT_TRUE(clock_.runUntil([&] { return !bets_.empty(); }, 60.0f));
        EXPECT_EQ(controls_->HasFreeSpin(), false);
        ASSERT_TRUE(clock_.runUntil([&] { return !slot_->SlotsRunned(); }, 60.0f));
        const double waited = engine::Time::timeAsDouble() - settledAt;
        const double expected = autoMode ? 5.0 : 3.0;
        EXPECT_GE(waited, expected - 1e-3);
        EXPECT_LT(waited, expected + 0.25);
        ASSERT_TRUE(clock_.runUntil([&] { return idle(); }, 60.0f));
        dropSlot();
    }
}

TEST_F(SlotSpin, PredictedSymbolsAreLoggedForHeldReelsToo) {
    build();
    slot_->debugPredictSymbols = true;
    controls_->useHold = true;
    const auto first = findStops(machine_, [](const Outcome& o) { return !o.any; });
    force(first);
    spin();
    controls_->HoldClick(0);
    std::vector<int> drawn = first;
    drawn[0] = (first[0] + 1) % static_cast<int>(machine_.reels[0].size());
    // The draw for reel 0 is one stop off its held position, so lines built from the draw would
    // read other strip positions than the ones checked below.
    force(drawn);
    engine::LogCapture log;
    spin();
    const auto texts = log.texts();
    for (int r = 0; r < machine_.ReelsCount(); ++r)
        EXPECT_EQ(log.count("------- Reel: " + std::to_string(r) + " ------- (down up)"), 1u) << r;
    // The held reel's lines read its kept position.
    const auto& strip = machine_.reels[0];
    const auto len = strip.size();
    std::vector<std::string> reel0;
    bool in = false;
    for (const auto& t : texts) {
        if (t.find("------- Reel: ") != std::string::npos) in = t.find("Reel: 0 ") != std::string::npos;
        else if (in && t.find("NextSymb ID: ") != std::string::npos) reel0.push_back(t);
    }
    ASSERT_EQ(reel0.size(), static_cast<std::size_t>(machine_.rows));
    for (int j = 0; j < machine_.rows; ++j) {
        // The lines run from the bottom row upwards, so line j is the held stop plus j, wrapped at
        // the strip's end.
        const int id = strip[(static_cast<std::size_t>(first[0]) + static_cast<std::size_t>(j)) % len];
        EXPECT_NE(reel0[static_cast<std::size_t>(j)].find("NextSymb ID: " + std::to_string(id) + " ;name : " +
                                                          machine_.symbols[static_cast<std::size_t>(id)].name),
                  std::string::npos);
    }
}

TEST_F(SlotSpin, SecondPressDuringASpinDoesNothing) {
    build();
    force(findStops(machine_, [](const Outcome& o) { return !o.any; }));
    slot_->SpinPress();
    clock_.advance(0.3f);
    slot_->SpinPress();
    ASSERT_TRUE(clock_.runUntil([&] { return !slot_->SlotsRunned(); }, 60.0f));
    clock_.advance(2.0f);
    EXPECT_EQ(bets_.size(), 1u);
}

TEST(SlotControlsRules, BetLinesAndSortingSteps) {
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock;
    auto* c = engine::GameObject::create("Controls")->addComponent<SlotControls>();
    c->linesCount = 20;
    clock.step();
    int events = 0;
    c->ChangeLineBetEvent.Add([&](int) { ++events; });
    EXPECT_EQ(c->LineBet(), 20);
    c->LineBetPlus_Click();
    EXPECT_EQ(c->LineBet(), 20);
    EXPECT_EQ(events, 0);
    c->SetLineBet(3);
    // The button follows steps of its own rather than counting down by one: from 3 it goes to 1,
    // not 2.
    c->LineBetMinus_Click();
    EXPECT_EQ(c->LineBet(), 1);
    // The number of lines is kept between 1 and linesCount: minus stops at 1, and 99 becomes 20.
    // That 20 also enters the total below.
    c->SetSelectedLinesCount(1, false);
    c->LinesMinus_Click();
    EXPECT_EQ(c->SelectedLinesCount(), 1);
    c->SetSelectedLinesCount(99, true);
    EXPECT_EQ(c->SelectedLinesCount(), 20);
    // Saturating 64-bit total.
    c->maxLineBet = 2147483647;
    c->SetLineBet(2147483647);
    c->hold.SetLength(3);
    c->useHold = true;
    c->HoldClick(0);
    // 2147483647 * 20 lines * 2 for one held reel is 85899345880, which doesn't fit in 32 bits.
    // The expected value starts as std::int64_t for the same reason: plain 32-bit int arithmetic
    // would overflow.
    EXPECT_EQ(c->TotalBet(), std::int64_t{2147483647} * 20 * 2);
    // The counter is static and so shared with other tests in the program, which is why it is
    // reset first. It gives 1 to 100 and then 0, so it repeats after 101 calls.
    WinSymbolBehavior::AddSortingOrder = 0;
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), i);
    EXPECT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), 0);
    EXPECT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), 1);
}

TEST(SlotReelTurn, AnglesOfATurn) {
    engine::VirtualClock clock;
    auto* reel = engine::GameObject::create("Reel")->addComponent<SlotGroupBehavior>();
    reel->symbOrder.assign(40, 0);
    reel->MakeDefaultRaycasters(3, 30);
    reel->spinStartRandomize = 50;
    reel->Validate();
    EXPECT_FLOAT_EQ(reel->spinStartRandomize, 20.0f);
    reel->CreateSlotCylinder(nullptr, 30);
    EXPECT_FLOAT_EQ(reel->AnglePerTileDeg(), 12.0f);
    // This is the bare distance, 5 * 12 degrees, without the whole strip that a turn may add to
    // it.
    EXPECT_FLOAT_EQ(reel->GetAngleToNextSymb(5), 60.0f);
    EXPECT_FLOAT_EQ(reel->GetAngleToNextSymb(0), 480.0f);  // the same position: one whole strip
}

}  // namespace

#include "slot/engine/symbol_deformer.h"

namespace {

TEST(SymbolDeformer, GridAndSqueezeByHeight) {
    engine::VirtualClock clock;
    auto* reel = engine::GameObject::create("Reel");
    auto* tile = engine::GameObject::create("Tile", reel);
    tile->addComponent<engine::SpriteRenderer>()->setSprite(
        engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(100, 100)));  // one unit square
    auto* d = tile->addComponent<Spinwell::IconSpriteDeformerMesh>();
    d->CreateMesh({0.0f, 0.0f, 0.0f});
    // The grid is 11 columns by 4 rows of points: 11 * 4 = 44, and 10 * 3 cells of two triangles
    // need 10 * 3 * 6 = 180 indexes. The first triangle, 0, 11, 12, fits this, since 11 is the
    // first point of the second row.
    EXPECT_EQ(d->Vertices().size(), 44u);
    EXPECT_EQ(d->Triangles().size(), 180u);
    EXPECT_EQ(d->Triangles()[0], 0);
    EXPECT_EQ(d->Triangles()[1], 11);
    EXPECT_EQ(d->Triangles()[2], 12);
    // Level with the centre: unchanged. Ten units or more away: 20 % narrower, 30 % flatter.
    d->UpdateVertexPerspectiveReel();
    const auto& flat = d->Vertices();
    const auto& bent = d->NewVertices();
    // The squeeze grows with height up to ten units: 0.5 / 10 = 0.05 of the full 20 % makes the
    // factor 0.99.
    EXPECT_NEAR(bent[0].x, flat[0].x * (1.0f - 0.2f * 0.05f), 1e-6f);  // 0.5 below the centre
    // At height 20 even the tile's lowest point, at 19.5, is past ten units, so the whole tile
    // gets the full effect and one factor per axis fits every vertex.
    tile->transform()->setLocalPosition({0.0f, 20.0f, 0.0f});
    d->UpdateVertexPerspectiveReel();
    for (std::size_t i = 0; i < flat.size(); ++i) {
        EXPECT_FLOAT_EQ(bent[i].x, flat[i].x * 0.8f);
        EXPECT_FLOAT_EQ(bent[i].y, flat[i].y * 0.7f);
    }
}

}  // namespace
