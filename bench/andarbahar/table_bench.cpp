// One frame of a busy Andar Bahar table: 200 coins in flight, every seat taken and a deal of 24
// cards under way; reported as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "andarbahar/andar_bahar_manager.h"
#include "app/scenes/table_scene.h"
#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/store/device_store.h"
#include "engine/tween/tween.h"

namespace {

using Quillnet::AndarBaharManager;
using Quillnet::GameBetUtil;

constexpr int kCoins = 200;
constexpr double kFrameMs = 1000.0 / 60.0;

void launchCoins(AndarBaharManager& t, std::vector<engine::Handle<engine::GameObject>>& flying) {
    // The list holds handles because a coin may be gone before the next launch; such a handle
    // gives null and is skipped.
    for (auto& c : flying)
        if (auto* g = c.get()) engine::destroy(g);
    flying.clear();
    for (int i = 0; i < kCoins; ++i) {
        // The remainders cycle through the coin kinds and the profiles, so neither list may be
        // empty. Even coins fly to area 0 and odd ones to area 1, 100 to each.
        auto* coin = engine::instantiate(t.coins[i % t.coins.size()].get(), t.profiles[i % t.profiles.size()]->transform());
        coin->setActive(true);
        GameBetUtil::FlyCoinToArea(coin, t.m_ColliderList[i % 2].get(), GameBetUtil::initialScale,
                                   GameBetUtil::targetScale);
        flying.emplace_back(coin);
    }
}

void startDeal(AndarBaharManager& t) {
    for (auto& c : t.cardsRotateList)
        if (auto* tr = c.get()) engine::destroy(tr->gameObject());
    t.cardsRotateList.clear();
    // Takes one card per end position, so `allcards` must hold at least that many.
    t.cards.assign(t.allcards.begin(), t.allcards.begin() + static_cast<std::ptrdiff_t>(t.endPositions.size()));
    // cardsRotateList was emptied above, so this call belongs between the new `cards` and the
    // routine that moves that list.
    t.PrepareDeal();
    t.startRoutine(Quillnet::CardUtil::MoveAllCards(t.cardsRotateList, t.endPositions, t.startPosition, {}));
}

void BM_BusyTableFrame(benchmark::State& state) {
    // A store of its own: the table reads the wallet and the switches from it.
    const auto folder = std::filesystem::temp_directory_path() / ("quillnet-table-bench-" + std::to_string(::getpid()));
    engine::DeviceStore::setUpInstance(folder).setString("wallet", "1000.00");
    {
        // The inner block ends the clock's life before the store is taken down and its folder
        // removed.
        engine::VirtualClock clock;
        engine::SceneManager::setBuildScene(0, "AndarBahar", &app::buildAndarBahar);
        engine::SceneManager::loadScene("AndarBahar");
        // The scene has to be up before the manager is looked up and used on the next line.
        clock.step(2);
        auto& t = *engine::findObjectOfType<AndarBaharManager>();
        for (auto& seat : t.m_Bots) {
            seat.NoUser->setActive(false);
            seat.UserCome->setActive(true);
            seat.BotName->setText("Player");
        }
        std::vector<engine::Handle<engine::GameObject>> flying;
        launchCoins(t, flying);
        startDeal(t);
        clock.step();
        state.counters["tweens"] = static_cast<double>(engine::Tweens::activeCount());
        int frame = 0;
        double spentMs = 0.0;
        for (auto _ : state) {
            // The frame is also timed by hand, because the share counter needs a total in
            // milliseconds. The relaunch below falls outside this span.
            const auto begin = std::chrono::steady_clock::now();
            engine::FrameLoop::runFrame(1.0f / 60.0f);
            spentMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            // Keep the table busy: new flights before the old ones land, a new deal when one ends.
            if (++frame % 45 == 0) {
                // Creating coins and cards is preparation, so it is kept out of the measured time.
                // At 60 frames a second a relaunch comes every 0.75 s.
                state.PauseTiming();
                launchCoins(t, flying);
                // 45 * 6 is 270 frames, so every sixth relaunch also starts a new deal, 4.5 s of
                // game time apart.
                if (frame % (45 * 6) == 0) startDeal(t);
                state.ResumeTiming();
            }
        }
        state.counters["coins"] = kCoins;
        state.counters["seats"] = static_cast<double>(t.m_Bots.size());
        // The mean time of a frame against 16.67 ms: a mean of 2 ms gives 12.
        state.counters["share_of_60Hz_frame_%"] = 100.0 * spentMs / static_cast<double>(state.iterations()) / kFrameMs;
    }
    // The store is uninstalled first, so it is no longer in use when its folder goes.
    engine::DeviceStore::installInstance(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BusyTableFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
