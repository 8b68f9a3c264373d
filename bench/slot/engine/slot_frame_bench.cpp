// One frame of the default slot machine spinning: five reels of 30 bent tiles turning and a win effect
// pulsing on every visible tile; reported as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/scenes/slot_scene.h"
#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/store/device_store.h"
#include "slot/engine/slot_controller.h"

namespace {

using Spinwell::SlotController;

constexpr double kFrameMs = 1000.0 / 60.0;

// Every visible tile shows the win effect again (the last pulse has ended by then).
void showWins(SlotController& slot) {
    for (const auto& r : slot.slotGroupsBeh)
        for (int row = 0; row < r->WindowSize(); ++row)
            if (auto* tile = r->GetSymbol(row)) tile->ShowWinTemplate("spritescale");
}

void BM_SpinningSlotFrame(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillnet-slot-bench-" + std::to_string(::getpid()));
    engine::DeviceStore::setUpInstance(folder).setString("wallet", "1000000000");
    {
        engine::VirtualClock clock;
        engine::SceneManager::setBuildScene(0, "Slot", &app::buildSlotScene);
        engine::SceneManager::loadScene("Slot");
        clock.step(2);
        auto* slot = engine::findObjectOfType<SlotController>();
        if (!slot) {
            state.SkipWithError("the slot scene did not build");
            return;
        }
        slot->motion.mainRotTime = 60.0f;  // the reels keep turning through the run
        slot->SpinPress();
        showWins(*slot);
        int frame = 0;
        double spentMs = 0.0;
        for (auto _ : state) {
            const auto begin = std::chrono::steady_clock::now();
            engine::FrameLoop::runFrame(1.0f / 60.0f);
            spentMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            if (++frame % 60 == 0) {
                state.PauseTiming();
                if (!slot->SlotsRunned()) slot->SpinPress();
                showWins(*slot);
                state.ResumeTiming();
            }
        }
        state.counters["reels"] = static_cast<double>(slot->slotGroupsBeh.size());
        state.counters["tiles_per_reel"] = static_cast<double>(slot->slotGroupsBeh.front()->TileCount());
        state.counters["share_of_60Hz_frame_%"] = 100.0 * spentMs / static_cast<double>(state.iterations()) / kFrameMs;
    }
    engine::DeviceStore::installInstance(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SpinningSlotFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
