/*
 * Checks what decides how renderers are drawn: sorting layers, draw order, sprite bounds, shared
 * or own materials, and the life of particle systems. The fixture's helpers build sprites with a
 * given layer and order, and the engine then sorts them by a key that depends on the main camera.
 * Particle tests move time by hand, through the virtual clock or a direct simulate call, so the
 * counts after each step can be worked out exactly or nearly so. Layers and the main camera are
 * found through static calls, not through the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/media/sprite.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/particle_system.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::GameObject;
using engine::SortingLayer;
using engine::SpriteRenderer;
using engine::Vector3;

class Renderers : public ::testing::Test {
protected:
    engine::VirtualClock clock;

    // The layer is an id, not a rank. The position is set after parenting and is in world space,
    // so a child given its parent's position is just as far from the camera as the parent.
    SpriteRenderer* sprite(const std::string& name, Vector3 at, int layer = 0, int order = 0,
                           GameObject* parent = nullptr) {
        auto* go = GameObject::create(name, parent);
        go->transform()->setPosition(at);
        auto* r = go->addComponent<SpriteRenderer>();
        r->setSortingLayerID(layer);
        r->setSortingOrder(order);
        return r;
    }
};

std::vector<std::string> names(const std::vector<engine::Renderer*>& list) {
    std::vector<std::string> out;
    for (auto* r : list) out.push_back(r->name());
    return out;
}

// With the default of 100 pixels per unit, a 200 by 100 picture covers 2 by 1 world units.
engine::SpriteRef picture(int w, int h, engine::Vector2 pivot, float ppu = 100.0f) {
    auto s = engine::Sprite::create(std::make_shared<engine::Texture2D>(w, h), engine::Rect(0, 0, w, h), pivot, ppu);
    s->name = "pic";
    return s;
}

TEST_F(Renderers, SortingLayersKeepIdsNamesAndOrder) {
    ASSERT_EQ(SortingLayer::layers().size(), 1u);
    EXPECT_EQ(SortingLayer::IDToName(0), "Default");
    int fg = SortingLayer::add("Foreground");
    int bg = SortingLayer::addBelowDefault("Background");
    // Adding a name that exists returns its id and makes no second layer.
    EXPECT_EQ(SortingLayer::add("Foreground"), fg);
    EXPECT_EQ(SortingLayer::NameToID("Background"), bg);
    // An unknown name gives 0, which is also the id of Default, so the result cannot show that the
    // name was missing.
    EXPECT_EQ(SortingLayer::NameToID("nope"), 0);
    EXPECT_EQ(SortingLayer::IDToName(99), "");
    // Ids stay fixed while the layer value gives the rank, so ordering must compare values and not
    // ids.
    EXPECT_LT(SortingLayer::GetLayerValueFromID(bg), SortingLayer::GetLayerValueFromID(0));
    EXPECT_GT(SortingLayer::GetLayerValueFromID(fg), SortingLayer::GetLayerValueFromID(0));
    EXPECT_EQ(SortingLayer::layers().front().name, "Background");
    EXPECT_TRUE(SortingLayer::IsValid(fg));
    EXPECT_FALSE(SortingLayer::IsValid(99));
    engine::FrameLoop::reset();
    EXPECT_EQ(SortingLayer::layers().size(), 1u);
}

TEST_F(Renderers, DrawOrderIsLayerThenOrderThenDistanceThenHierarchy) {
    int fg = SortingLayer::add("Front");
    auto* cam = GameObject::create("Cam");
    cam->setTag(engine::Camera::kMainCameraTag);
    cam->transform()->setPosition({0, 0, -10});
    cam->addComponent<engine::Camera>();

    // The layer outweighs the rest: this sprite is drawn last in spite of order -100 and the
    // greatest distance.
    sprite("front-layer", {0, 0, 5}, fg, -100);
    sprite("order-2", {0, 0, 0}, 0, 2);
    // From the camera at z = -10, "far" is 13 away, the three sprites at z = 1 are 11 away and
    // "near" is 7. The furthest is drawn first, so nearer ones cover it.
    sprite("far", {0, 0, 3}, 0, 1);
    sprite("near", {0, 0, -3}, 0, 1);
    auto* parent = sprite("first", {0, 0, 1}, 0, 1);
    // Equal in layer, order and distance, so the hierarchy decides: a parent comes before its
    // child, and the child before the parent's next sibling.
    sprite("child", {0, 0, 1}, 0, 1, parent->gameObject());
    sprite("second", {0, 0, 1}, 0, 1);
    auto* hidden = sprite("hidden", {0, 0, 0});
    hidden->setEnabled(false);

    EXPECT_EQ(names(engine::Renderer::inDrawOrder()),
              (std::vector<std::string>{"far", "first", "child", "second", "near", "order-2", "front-layer"}));

    // The same order, backwards, for anything sorted "nearest the viewer first".
    std::vector<GameObject*> objects;
    for (auto* r : engine::findObjectsOfType<SpriteRenderer>())
        if (r->isVisible()) objects.push_back(r->gameObject());
    // Each key is taken against the main camera, as in the draw order above. The order in which
    // the objects were collected has no say, because no two keys tie.
    engine::sortNearestFirst(objects, [](GameObject* g) {
        return engine::DrawKey::of(g, g->transform()->position(), engine::Camera::main());
    });
    std::vector<std::string> nearest;
    for (auto* g : objects) nearest.push_back(g->name());
    EXPECT_EQ(nearest, (std::vector<std::string>{"front-layer", "order-2", "near", "second", "child", "first", "far"}));
}

TEST_F(Renderers, SpriteBoundsFollowPivotScaleRotationAndFlip) {
    auto* r = sprite("s", {1, 2, 0});
    // Without a picture there is nothing to measure, so the size is zero.
    EXPECT_EQ(r->bounds().size(), Vector3::zero());
    r->setSprite(picture(200, 100, {0, 0}));  // 2 x 1 units, pivot bottom-left
    EXPECT_EQ(r->bounds().min(), Vector3(1, 2, 0));
    EXPECT_EQ(r->bounds().max(), Vector3(3, 3, 0));
    r->setFlipX(true);
    // The flip mirrors about the pivot at x = 1, so the span from 1 to 3 becomes -1 to 1.
    EXPECT_EQ(r->bounds().min(), Vector3(-1, 2, 0));
    r->setFlipX(false);
    r->transform()->setLocalScale({2, 3, 1});
    // The scale works from the pivot: 2 x 2 = 4 wide and 1 x 3 = 3 high, reaching from (1, 2) to
    // (5, 5).
    EXPECT_EQ(r->bounds().max(), Vector3(5, 5, 0));
    r->transform()->setLocalScale({1, 1, 1});
    r->transform()->setEulerAngles({0, 0, 90});
    // A quarter turn swings the width of 2 upward, so y runs from 2 to 4, and the height of 1 to
    // the left, so x runs from 0 to 1.
    EXPECT_EQ(r->bounds().min(), Vector3(0, 2, 0));
    EXPECT_EQ(r->bounds().max(), Vector3(1, 4, 0));
    EXPECT_EQ(r->describe(), "pic");
    EXPECT_EQ(r->kind(), "sprite");
}

TEST_F(Renderers, SharedMaterialsAndInstances) {
    auto shared = std::make_shared<engine::Material>("line");
    shared->name = "Lines";
    auto* a = sprite("a", {});
    auto* b = sprite("b", {});
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);
    // Both renderers point at one material, so a change made through it shows in each.
    shared->setColor("_Tint", engine::Color::red());
    EXPECT_EQ(b->sharedMaterial()->getColor("_Tint"), engine::Color::red());

    engine::Material& own = a->material();  // a copy from now on
    EXPECT_EQ(own.name, "Lines (Instance)");
    EXPECT_EQ(own.shaderName(), "line");
    own.setFloat("_Glow", 2.0f);
    EXPECT_EQ(shared->getFloat("_Glow"), 0.0f);
    // The copy is made on the first call only; later calls return the same object, so the
    // reference stays usable.
    EXPECT_EQ(&a->material(), &own);
    EXPECT_EQ(b->sharedMaterial(), shared);

    auto* c = sprite("c", {});
    EXPECT_EQ(c->material().shaderName(), engine::Material::kDefaultSpriteShader);
    // A copied renderer gets its own copy of an own material.
    auto* copy = engine::instantiate(a);
    EXPECT_NE(copy->sharedMaterial(), a->sharedMaterial());
    // The clone's material is a separate object but carries over values set before the copy.
    EXPECT_EQ(copy->sharedMaterial()->getFloat("_Glow"), 2.0f);
}

// ---- particles --------------------------------------------------------------------------------

class Particles : public Renderers {};

TEST_F(Particles, AOneShotEmitsItsBurstLivesOutItsParticlesAndStops) {
    auto* go = GameObject::create("Glow");
    auto* ps = go->addComponent<engine::ParticleSystem>();
    // The system starts playing as soon as it is added, so it is stopped and emptied before the
    // settings change.
    ps->stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    ps->loop = false;
    ps->duration = 1.0f;
    ps->startLifetime = 0.5f;
    ps->rateOverTime = 0.0f;
    // The first two values are the time and the count: 5 particles at 0 s and 3 at 0.8 s.
    ps->bursts = {{0.0f, 5, 1, 0.01f}, {0.8f, 3, 1, 0.01f}};
    EXPECT_TRUE(ps->isStopped());
    ps->play();
    EXPECT_TRUE(ps->isPlaying());

    clock.advance(0.1f);
    EXPECT_EQ(ps->particleCount(), 5);
    clock.advance(0.5f);  // first burst gone by 0.5 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isAlive());  // still emitting
    clock.advance(0.3f);
    // The clock stands at 0.9 s, so the second burst of 0.8 s has fired and lives until 1.3 s.
    EXPECT_EQ(ps->particleCount(), 3);
    clock.advance(0.2f);  // past the duration: no more emission, particles left
    EXPECT_FALSE(ps->isEmitting());
    // A system that runs out by itself counts as playing until its last particle dies.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());
    clock.advance(0.5f);
    EXPECT_FALSE(ps->isAlive());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, StopKeepsOrClearsPauseFreezesAndChildrenFollow) {
    auto* go = GameObject::create("Fx");
    auto* ps = go->addComponent<engine::ParticleSystem>();
    auto* child = GameObject::create("Sparks", go)->addComponent<engine::ParticleSystem>();
    // Both play on awake, with the default 10 per second for 5 s lifetimes.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(child->isPlaying());
    clock.advance(1.0f);
    EXPECT_NEAR(ps->particleCount(), 10, 1);

    ps->pause();
    int frozen = ps->particleCount();
    EXPECT_TRUE(child->isPaused());
    // Ten seconds would outlast the 5 s lifetimes, so an unchanged count shows that ageing stopped
    // as well as emission.
    clock.advance(10.0f);
    EXPECT_EQ(ps->particleCount(), frozen);
    ps->play();
    EXPECT_TRUE(ps->isPlaying());

    ps->stop();  // stop emitting, keep the particles
    // Unlike a natural end, an explicit stop ends "playing" at once, yet "stopped" waits for the
    // last particle.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    EXPECT_TRUE(ps->isAlive());
    EXPECT_FALSE(ps->isStopped());
    clock.advance(5.5f);
    EXPECT_FALSE(ps->isAlive());

    ps->play(false);  // only this one
    EXPECT_FALSE(child->isPlaying());
    clock.advance(0.5f);
    ps->stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, PlayOnAwakeRestartsOnEachEnableAndAStopActionCanDestroy) {
    auto* go = GameObject::create("Burst");
    // Inactive before the component is added, so it cannot start playing with the default
    // settings.
    go->setActive(false);
    auto* ps = go->addComponent<engine::ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.2f;
    ps->startLifetime = 0.1f;
    ps->stopAction = engine::ParticleSystem::StopAction::Destroy;
    EXPECT_FALSE(ps->isPlaying());
    go->setActive(true);
    EXPECT_TRUE(ps->isPlaying());
    // The raw pointer would dangle once the object is destroyed; the handle can still be asked.
    engine::Handle<GameObject> h(go);
    // Emission ends at 0.2 s and the last particle is gone by 0.3 s at the latest, well within
    // this step.
    clock.advance(0.5f);
    EXPECT_FALSE(h.exists());
}

TEST_F(Particles, ALongStepOfALoopFiresEveryBurstItPasses) {
    auto* ps = GameObject::create("Loop")->addComponent<engine::ParticleSystem>();
    ps->stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    ps->rateOverTime = 0;
    ps->duration = 1.0f;
    ps->startLifetime = 100.0f;
    ps->bursts = {{0.5f, 1, 1, 0.01f}};
    ps->play();
    // One step of 3.2 s passes the burst at 0.5, 1.5 and 2.5 s; the next would come at 3.5 s. The
    // 100 s lifetime keeps the particles countable.
    ps->simulate(3.2f);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->duration = 0.0f;  // never spins
    ps->simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 3);  // the burst lies beyond the shortest cycle
}

}  // namespace
