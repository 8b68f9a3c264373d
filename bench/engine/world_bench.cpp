/*
 * Times three engine workloads on scenes built in code: a physics point query, a screen raycast
 * and a whole frame. Each benchmark creates a virtual clock first, fills the scene outside the
 * timed loop, then repeats one operation on it. Result sizes go out as counters, so a change in
 * the scene shows up next to the timing it affects.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/media/sprite.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"

namespace {

void mainCamera() {
    auto* cam = engine::GameObject::create("Main Camera");
    cam->setTag(engine::Camera::kMainCameraTag);
    cam->transform()->setPosition({0, 0, -10});
    cam->addComponent<engine::Camera>();
}

// A point query over 1,000 box colliders on a 40 x 25 grid (some turned and scaled), a few of
// them under the point.
void BM_OverlapPoint1000Colliders(benchmark::State& state) {
    engine::VirtualClock clock;
    mainCamera();
    auto* root = engine::GameObject::create("Tiles");
    for (int i = 0; i < 1000; ++i) {
        auto* g = engine::GameObject::create("Tile", root);
        // Integer division picks the row: i = 999 gives column 39 and row 24, so x = 9.5 and y =
        // 6. The grid spans -10 to 9.5 by -6 to 6, with z cycling through 0 to 6.
        g->transform()->setPosition({static_cast<float>(i % 40) * 0.5f - 10.0f, static_cast<float>(i / 40) * 0.5f - 6.0f,
                                     static_cast<float>(i % 7)});
        g->transform()->setEulerAngles({0, 0, static_cast<float>(i % 90)});
        g->transform()->setLocalScale({1.2f, 0.8f, 1});
        // Scaled by 1.2 x 0.8, the box measures 0.72 x 0.48 on a pitch of 0.5, so neighbours
        // overlap and one point can lie in several colliders.
        g->addComponent<engine::BoxCollider2D>()->setSize({0.6f, 0.6f});
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        auto all = engine::Physics2D::OverlapPointAll({0.1f, 0.2f});
        hits = all.size();
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_OverlapPoint1000Colliders)->Unit(benchmark::kMicrosecond);

// A raycast of the screen layer over 500 images of one overlay canvas.
void BM_ScreenRaycast500Widgets(benchmark::State& state) {
    engine::VirtualClock clock;
    auto* canvas = engine::widgets::canvas("Canvas");
    for (int i = 0; i < 500; ++i) {
        auto* image = engine::widgets::image("Cell", canvas);
        // 25 columns by 20 rows: i = 499 lands at (1862, 1053). The 80 x 60 cells exceed the 76 x
        // 54 pitch, so adjacent cells overlap by 4 and 6 units.
        image->rectTransform()->setPosition({static_cast<float>(i % 25) * 76.0f + 38.0f, static_cast<float>(i / 25) * 54.0f + 27.0f, 0});
        image->rectTransform()->setSizeDelta({80, 60});
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        auto results = engine::EventSystem::raycastScreen({960, 540});
        hits = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_ScreenRaycast500Widgets)->Unit(benchmark::kMicrosecond);

// One frame of 1,000 sprite renderers, each moving under a looping tween, with 10 playing
// particle systems.
void BM_Frame1000SpritesUnderTweens10Particles(benchmark::State& state) {
    engine::VirtualClock clock;
    mainCamera();
    auto sprite = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(64, 64));
    auto* root = engine::GameObject::create("Coins");
    for (int i = 0; i < 1000; ++i) {
        auto* g = engine::GameObject::create("Coin", root);
        g->transform()->setPosition({static_cast<float>(i % 40) * 0.2f, static_cast<float>(i / 40) * 0.2f, 0});
        auto* r = g->addComponent<engine::SpriteRenderer>();
        r->setSprite(sprite);
        // Orders 0 to 9 are shared by 100 sprites each, so drawing order has many ties to settle.
        r->setSortingOrder(i % 10);
        engine::Tweens::move(g->transform(), {0, -5, 0}, 1000.0f);
    }
    for (int i = 0; i < 10; ++i) {
        auto* ps = engine::GameObject::create("Glow", root)->addComponent<engine::ParticleSystem>();
        ps->bursts = {{0.0f, 50, 1, 0.01f}};
        ps->rateOverTime = 60.0f;
    }
    // One step before the loop keeps the first frame's work out of the measurement.
    clock.step();
    // The benchmark runs once with 0 and once with 1; the difference between the two timings is
    // the cost of building the drawing order.
    const bool sortEachFrame = state.range(0) != 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        engine::FrameLoop::runFrame(1.0f / 60.0f);
        // What a drawing front-end would add: the frame's drawing order.
        if (sortEachFrame) listed = engine::Renderer::inDrawOrder().size();
    }
    // These two figures are written by hand and must follow the loop bounds above; listed is
    // measured, and stays 0 when sorting is off.
    state.counters["sprites"] = 1000;
    state.counters["particle_systems"] = 10;
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_Frame1000SpritesUnderTweens10Particles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
