// Cost of one frame of the tween host with 10,000 tweens running at once.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "slot/toolkit/simple_tween.h"

namespace {

using Spinwell::EaseAnim;
using Spinwell::SceneObject;
using Spinwell::SimpleTween;
using Spinwell::Vector3;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

struct Scene {
    std::vector<std::shared_ptr<Spinwell::SceneNode>> nodes;
    std::vector<float> sink = std::vector<float>(kTweens);

    SceneObject object(int i) {
        if (nodes.size() <= static_cast<std::size_t>(i)) nodes.push_back(std::make_shared<Spinwell::SceneNode>());
        return SceneObject(nodes[static_cast<std::size_t>(i)]);
    }
};

// Float tweens over every curve, each reporting to a callback; cycled, so they stay concurrent and
// a share of them ends (and restarts) in every frame.
void BM_StepFloatTweens(benchmark::State& state) {
    SimpleTween::DestroyHost();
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
    SimpleTween::DestroyHost();
}
BENCHMARK(BM_StepFloatTweens)->Unit(benchmark::kMicrosecond);

// Move tweens: three eased components and a position write per tween and frame.
void BM_StepMoveTweens(benchmark::State& state) {
    SimpleTween::DestroyHost();
    Scene scene;
    for (int i = 0; i < kTweens; ++i) {
        SimpleTween::Move(scene.object(i), Vector3{0, 0, 0}, Vector3{10, -5, 1}, 1.0f)
            .SetEase(EaseAnim::EaseInOutSine)
            .SetCycled();
    }
    SimpleTween* host = SimpleTween::Instance();
    for (auto _ : state) {
        host->Step(kFrame);
        benchmark::DoNotOptimize(scene.nodes.data());
    }
    SimpleTween::DestroyHost();
}
BENCHMARK(BM_StepMoveTweens)->Unit(benchmark::kMicrosecond);

// Churn: short one-shot tweens; every frame a share of them ends and as many new ones take free slots.
void BM_StepWithRestarts(benchmark::State& state) {
    SimpleTween::DestroyHost();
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
    SimpleTween::DestroyHost();
}
BENCHMARK(BM_StepWithRestarts)->Unit(benchmark::kMicrosecond);

}  // namespace
