/*
 * Measures what the engine spends on a frame full of live components and routines, and on copying,
 * activating and destroying a small tree. Both benchmarks create a VirtualClock before their
 * objects and build those objects outside the timed loop. The components do next to no work of
 * their own, which leaves the engine's overhead as the main cost.
 */
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;

protected:
    void update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

class Ticker : public engine::Component {
public:
    int ticks = 0;
    engine::Routine Tick() {
        for (;;) {
            ++ticks;
            co_await engine::nextFrame();
        }
    }
    engine::Routine Wait() {
        for (;;) co_await engine::waitSeconds(0.25f);
    }
};

// One frame with 10,000 live components that update and 1,000 routines (half resumed each frame,
// half waiting on game time).
void BM_Frame(benchmark::State& state) {
    engine::VirtualClock clock;
    auto* root = engine::GameObject::create("Root");
    for (int i = 0; i < 10000; ++i)
        engine::GameObject::create("S", root)->addComponent<Spinner>();
    auto* host = engine::GameObject::create("Routines");
    for (int i = 0; i < 1000; ++i) {
        auto* t = host->addComponent<Ticker>();
        // Odd routines wait 0.25 s, about 15 frames of 1/60 s, between resumptions.
        if (i % 2 == 0)
            t->startRoutine(t->Tick());
        else
            t->startRoutine(t->Wait());
    }
    // Without this step the first measured frame would also carry the start of all the components.
    clock.step();  // starts
    for (auto _ : state) engine::FrameLoop::runFrame(1.0f / 60.0f);
    // 10,000 Spinners and 1,000 Tickers; the Tickers have no update().
    state.counters["components"] = 11000;
    state.counters["routines"] = static_cast<double>(engine::runningRoutineCount());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// The cost of activating and destroying a 100-object tree (list rebuilds).
void BM_InstantiateDestroy(benchmark::State& state) {
    engine::VirtualClock clock;
    auto* tmpl = engine::GameObject::create("Row");
    // Kept inactive so that activation of the copy is a step of its own inside the timed loop.
    tmpl->setActive(false);
    for (int i = 0; i < 10; ++i) {
        auto* c = engine::GameObject::create("Cell", tmpl);
        for (int j = 0; j < 9; ++j) engine::GameObject::create("Part", c)->addComponent<Spinner>();
    }
    for (auto _ : state) {
        auto* copy = engine::instantiate(tmpl);
        copy->setActive(true);
        // No frame runs in this loop to carry out a deferred destroy, so copies would pile up
        // otherwise.
        engine::destroyImmediate(copy);
    }
}
BENCHMARK(BM_InstantiateDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
