#pragma once

// The tiny machine on the virtual clock: a slot with its player, controls, win controller and reels,
// stops forced through the generator, and what each spin cost and paid.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "engine/store/device_store.h"
#include "slot/engine/machine.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_player.h"
#include "slot/engine/statistics.h"
#include "tests/support/store_fixture.h"

namespace slottest {

using namespace Spinwell;

inline SlotMachineData tinyMachine() {
    std::string error;
    auto m = LoadMachineFile(std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/tiny_machine.json", &error);
    EXPECT_TRUE(m) << error;
    return m ? *m : SlotMachineData{};
}

// What a stop combination shows and wins, from the strips alone.
struct Outcome {
    SymbolWindow window;
    bool any = false, line = false, scatter = false;
    JackPotType jackpot = JackPotType::None;
};

inline Outcome outcomeAt(const SlotMachineData& m, const std::vector<int>& stops) {
    Outcome o;
    o.window = SymbolWindow::Uniform(m.ReelsCount(), m.rows);
    for (int r = 0; r < m.ReelsCount(); ++r) o.window.SetReelFromStrip(r, m.reels[static_cast<std::size_t>(r)], stops[static_cast<std::size_t>(r)]);
    WinSearch search(m.SearchSetup());
    search.SearchWinSymbols(o.window, m.lines);
    o.any = search.HasAnyWinn(o.line, o.scatter, o.jackpot);
    return o;
}

// The first stop combination (odometer order) the predicate accepts.
inline std::vector<int> findStops(const SlotMachineData& m, const std::function<bool(const Outcome&)>& want) {
    std::vector<int> sizes;
    for (const auto& s : m.reels) sizes.push_back(static_cast<int>(s.size()));
    ComboCounterT counter(sizes);
    do {
        if (want(outcomeAt(m, counter.Combo()))) return counter.Combo();
    } while (counter.Next());
    ADD_FAILURE() << "no such stops";
    return std::vector<int>(m.reels.size(), 0);
}

class SlotSpin : public ::testing::Test {
protected:
    engine::VirtualClock clock_{1.0f / 30.0f};
    testsupport::ScopedDeviceStore store_;
    SlotMachineData machine_ = tinyMachine();
    SlotController* slot_ = nullptr;
    SlotControls* controls_ = nullptr;
    SlotPlayer* player_ = nullptr;
    std::vector<std::int64_t> bets_, wins_;
    std::vector<int> forced_;

    // A spin still running settles when its slot goes: let it go while the records above still exist.
    void TearDown() override {
        std::vector<engine::Handle<engine::GameObject>> slots;
        for (auto* go : engine::GameObject::findAll("Slot")) slots.emplace_back(go);
        for (auto& h : slots)
            if (auto* go = h.get()) engine::destroyImmediate(go);
    }

    engine::DeviceStore& store() { return store_.store(); }
    // Ends this slot so a loop can build the next one.
    void dropSlot() {
        engine::destroyImmediate(slot_->gameObject());
        bets_.clear();
        wins_.clear();
    }
    std::int64_t wallet() { return player_->Coins(); }

    // `setup` runs after the objects are made, before their first frame.
    void build(std::int64_t coins = 1000, const std::function<void()>& setup = {}) {
        store().setString("wallet", std::to_string(coins));
        auto* go = engine::GameObject::create("Slot");
        player_ = go->addComponent<SlotPlayer>();
        player_->useBigWinCongratulation = false;
        controls_ = go->addComponent<SlotControls>();
        auto* wc = go->addComponent<WinController>();
        slot_ = go->addComponent<SlotController>();
        slot_->machine = machine_;
        slot_->controls = controls_;
        slot_->winController = wc;
        slot_->motion.mainRotTime = 1.0f;
        for (int r = 0; r < machine_.ReelsCount(); ++r) {
            auto* reel = engine::GameObject::create("Reel" + std::to_string(r + 1), go);
            // Side by side: each reel's probes find its own tiles.
            reel->transform()->setLocalPosition({4.0f * static_cast<float>(r), 0.0f, 0.0f});
            slot_->slotGroupsBeh.emplace_back(reel->addComponent<SlotGroupBehavior>());
        }
        slot_->SpinSettledEvent.Add([this](std::int64_t bet, std::int64_t win) {
            bets_.push_back(bet);
            wins_.push_back(win);
        });
        if (setup) setup();
        clock_.step();
        controls_->SetLineBet(1);
    }

    // Every later spin stops at `stops` (the engine's generator answers them reel by reel).
    void force(std::vector<int> stops) {
        forced_ = std::move(stops);
        auto k = std::make_shared<std::size_t>(0);
        slot_->Rng()->setEngineRange([this, k](int, int) { return forced_[(*k)++ % forced_.size()]; });
        clock_.step();
    }

    bool idle() const { return !slot_->SlotsRunned() && !slot_->PlayFreeSpins() && !controls_->Auto(); }

    void spin() {
        const auto before = bets_.size();
        slot_->SpinPress();
        ASSERT_TRUE(clock_.runUntil([&] { return bets_.size() > before && !slot_->SlotsRunned(); }, 120.0f));
    }

    std::vector<int> positions() const {
        std::vector<int> p;
        for (const auto& r : slot_->slotGroupsBeh) p.push_back(r->CurrOrderPosition());
        return p;
    }

    // The probes, reel by reel, equal the strip window at each reel's position.
    void expectWindowAtPositions() {
        const auto pos = positions();
        const Outcome o = outcomeAt(machine_, pos);
        for (int r = 0; r < machine_.ReelsCount(); ++r)
            for (int row = 0; row < machine_.rows; ++row)
                ASSERT_EQ(slot_->slotGroupsBeh[static_cast<std::size_t>(r)]->ProbeSymbolId(row), o.window.At(r, row))
                    << "reel " << r << " row " << row << " stop " << pos[static_cast<std::size_t>(r)];
    }
};

}  // namespace slottest
