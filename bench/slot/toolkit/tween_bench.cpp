// Cost of one frame of the tween host with 10,000 tweens running at once.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "slot/toolkit/simple_tween.h"

namespace {

using Spinwell::EaseAnim;
using Spinwell::SceneObject;
using Spinwell::SimpleTween;
using Spinwell::Vector3;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// A fresh engine on the virtual clock, with scene objects to own the tweens.
struct Scene {
    engine::VirtualClock clock{kFrame};
    std::vector<SceneObject> objects;
    std::vector<float> sink = std::vector<float>(kTweens);

    SceneObject object(int i) {
        while (objects.size() <= static_cast<std::size_t>(i)) objects.emplace_back(engine::GameObject::create("owner"));
        return objects[static_cast<std::size_t>(i)];
    }
};

// Float tweens over every curve, each reporting to a callback; cycled, so they stay concurrent and
// a share of them ends (and restarts) in every frame.
void BM_StepFloatTweens(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kTweens; ++i) {
        float* out = &scene.sink[static_cast<std::size_t>(i)];
        SimpleTween::Value(scene.object(i % 500), 0.0f, 100.0f, 0.5f + 0.001f * static_cast<float>(i % 1000))
            .SetEase(static_cast<EaseAnim>(i % Spinwell::kEaseAnimCount))
            .SetCycled()
            .SetOnUpdate([out](float v) { *out = v; })
            .AddCompleteCallBack([out] { *out = -1.0f; });
    }
    SimpleTween* host = SimpleTween::Instance();
    for (auto _ : state) {
        host->Step(kFrame);
        benchmark::DoNotOptimize(scene.sink.data());
    }
    state.counters["tweens"] = static_cast<double>(SimpleTween::tweenObjects().size());
    state.counters["per_tween_ns"] = benchmark::Counter(static_cast<double>(kTweens) * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepFloatTweens)->Unit(benchmark::kMicrosecond);

// Move tweens: three eased components and a position write per tween and frame.
void BM_StepMoveTweens(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kTweens; ++i) {
        SimpleTween::Move(scene.object(i), Vector3{0, 0, 0}, Vector3{10, -5, 1}, 1.0f)
            .SetEase(EaseAnim::EaseInOutSine)
            .SetCycled();
    }
    SimpleTween* host = SimpleTween::Instance();
    for (auto _ : state) {
        host->Step(kFrame);
        benchmark::DoNotOptimize(scene.objects.data());
    }
}
BENCHMARK(BM_StepMoveTweens)->Unit(benchmark::kMicrosecond);

// Churn: short one-shot tweens; every frame a share of them ends and as many new ones take free slots.
void BM_StepWithRestarts(benchmark::State& state) {
    Scene scene;
    const SceneObject owner = scene.object(0);
    int started = 0;
    auto start = [&] {
        SimpleTween::Value(owner, 0.0f, 1.0f, 0.1f + 0.0001f * static_cast<float>(started++ % 1000))
            .SetEase(EaseAnim::EaseOutQuad)
            .SetOnUpdate([&scene](float v) { scene.sink[0] = v; });
    };
    for (int i = 0; i < kTweens; ++i) start();
    SimpleTween* host = SimpleTween::Instance();
    for (auto _ : state) {
        host->Step(kFrame);
        int running = 0;
        for (const auto& t : SimpleTween::tweenObjects()) running += t->IsFree ? 0 : 1;
        for (int i = running; i < kTweens; ++i) start();
    }
}
BENCHMARK(BM_StepWithRestarts)->Unit(benchmark::kMicrosecond);

// The same float tweens through whole engine frames (the host's update among the frame's phases).
void BM_WholeFramesWithFloatTweens(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kTweens; ++i) {
        float* out = &scene.sink[static_cast<std::size_t>(i)];
        SimpleTween::Value(scene.object(i % 500), 0.0f, 100.0f, 0.5f + 0.001f * static_cast<float>(i % 1000))
            .SetEase(static_cast<EaseAnim>(i % Spinwell::kEaseAnimCount))
            .SetCycled()
            .SetOnUpdate([out](float v) { *out = v; });
    }
    for (auto _ : state) {
        scene.clock.step();
        benchmark::DoNotOptimize(scene.sink.data());
    }
}
BENCHMARK(BM_WholeFramesWithFloatTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
