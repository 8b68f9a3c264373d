/*
 * Places colliders in a scene, asks Physics2D what a point, a ray or a camera ray meets, and
 * compares the answers with shapes worked out by hand. Moves, turns, scales, layers and enabled
 * states are changed between queries and must show in the next query without a frame passing; only
 * destruction is followed by a clock step. Lists of hits are compared in order, because the order
 * is part of what is promised: nearest first, with sorting order ahead of depth.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::GameObject;
using engine::Physics2D;
using engine::PolygonCollider2D;
using engine::Vector2;
using engine::Vector3;

class Physics : public ::testing::Test {
protected:
    engine::VirtualClock clock;

    // Creates an object at the given position and returns its new collider, at the root unless a
    // parent is given. Tests that set no size rely on the defaults: a box one unit wide and a
    // circle of radius 0.5.
    template <class C>
    C* collider(const std::string& name, Vector3 at, GameObject* parent = nullptr) {
        auto* go = GameObject::create(name, parent);
        go->transform()->setPosition(at);
        return go->addComponent<C>();
    }
};

// Keeps the order of the hits, so comparing the result checks both which colliders were hit and in
// what sequence.
std::vector<std::string> names(const std::vector<Collider2D*>& list) {
    std::vector<std::string> out;
    for (auto* c : list) out.push_back(c->name());
    return out;
}

TEST_F(Physics, PointQueriesFollowOffsetRotationAndScale) {
    auto* box = collider<BoxCollider2D>("box", {10, 0, 0});
    box->setSize({2, 1});
    box->setOffset({1, 0});  // spans x 10..12, y -0.5..0.5
    auto* circle = collider<CircleCollider2D>("circle", {0, 10, 0});
    circle->setRadius(1);
    circle->transform()->setLocalScale({3, 0.5f, 1});  // the larger scale counts: radius 3
    auto* poly = collider<PolygonCollider2D>("tri", {-10, 0, 0});
    // Points are local, so the corners lie at (-10, 0), (-8, 0) and (-10, 2) in the world. A point
    // is inside the slanted edge while its offsets from (-10, 0) add up to at most 2.
    poly->setPoints({{0, 0}, {2, 0}, {0, 2}});

    struct Case {
        Vector2 point;
        const char* hit;  // nullptr: nothing
    };
    // The point (12, 0.5) is the box's exact corner, so edges count as hits. For the triangle,
    // (-9.5, 0.5) has offsets adding up to 1 and hits, while (-8.5, 1.6) gives 3.1 and misses.
    const Case unrotated[] = {
        {{11, 0}, "box"},      {{12, 0.5f}, "box"},   {{9.9f, 0}, nullptr}, {{0, 12.9f}, "circle"},
        {{0, 13.1f}, nullptr}, {{-9.5f, 0.5f}, "tri"}, {{-8.5f, 1.6f}, nullptr},
    };
    for (const auto& c : unrotated) {
        Collider2D* hit = Physics2D::OverlapPoint(c.point);
        // A miss is a null pointer, so it is mapped to "none" before any name is read.
        EXPECT_EQ(hit ? hit->name() : std::string("none"), c.hit ? c.hit : "none") << c.point;
    }

    // A quarter turn about the view axis turns the box (offset included) to x 9.5..10.5, y 0..2.
    box->transform()->setEulerAngles({0, 0, 90});
    // A parent's scale reaches the shape too.
    poly->transform()->setLocalScale({2, 2, 1});
    // (11, 0) was inside the box before the turn and is now outside. The doubled triangle reaches
    // an offset sum of 4, so (-7, 0.5) and (-8, 1.5), both at 3.5, hit only because of the scale.
    const Case turned[] = {
        {{10, 1.5f}, "box"}, {{11, 0}, nullptr}, {{10.4f, 0.1f}, "box"}, {{-7, 0.5f}, "tri"}, {{-8, 1.5f}, "tri"},
    };
    for (const auto& c : turned) {
        Collider2D* hit = Physics2D::OverlapPoint(c.point);
        EXPECT_EQ(hit ? hit->name() : std::string("none"), c.hit ? c.hit : "none") << c.point;
    }
}

TEST_F(Physics, TurnsAboutTheHorizontalAxisProjectOntoTheViewPlane) {
    auto* tile = collider<BoxCollider2D>("tile", {0, 0, 0});
    tile->setSize({2, 2});
    tile->transform()->setEulerAngles({60, 0, 0});  // cos 60 = half the height shows
    // The height of 2 shrinks to 1, so the tile covers y from -0.5 to 0.5: 0.45 is inside and 0.6
    // is not.
    EXPECT_TRUE(Physics2D::OverlapPoint({0.9f, 0.45f}));
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0.6f}));
    EXPECT_NEAR(tile->bounds().size().y, 1.0f, 1e-5f);
    tile->transform()->setEulerAngles({90, 0, 0});  // edge-on: no area, never hit
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
}

TEST_F(Physics, InactiveObjectsDisabledCollidersAndMaskedLayersAreNeverHit) {
    auto* a = collider<BoxCollider2D>("a", {});
    auto* parent = GameObject::create("Parent");
    collider<BoxCollider2D>("b", {}, parent);
    auto* c = collider<CircleCollider2D>("c", {});
    c->gameObject()->setLayer(8);
    // All three overlap at the origin, and with no mask given layer 8 is included.
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 3u);

    a->setEnabled(false);
    // Switching off the parent must hide b, although b itself is left unchanged.
    parent->setActive(false);
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})), std::vector<std::string>{"c"});
    // A mask has one bit per layer: clearing bit 8 leaves out c, and setting only bit 8 finds
    // nothing else.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, ~(1 << 8)), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1 << 8), c);

    a->setEnabled(true);
    parent->setActive(true);
    engine::destroy(c->gameObject());
    // Destruction is given one frame to take effect before the next query.
    clock.step();
    // Both lie at the same depth, so the one later in the hierarchy comes first: b, under Parent,
    // was created after a.
    EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"b", "a"}));
}

TEST_F(Physics, AllHitsComeNearestTheViewerFirst) {
    auto* cam = GameObject::create("Cam");
    cam->setTag(engine::Camera::kMainCameraTag);
    // The camera looks along positive z from -10, so a smaller z is nearer to the viewer.
    cam->transform()->setPosition({0, 0, -10});
    cam->addComponent<engine::Camera>();

    collider<BoxCollider2D>("back", {0, 0, 5});
    collider<BoxCollider2D>("front", {0, 0, -1});
    collider<BoxCollider2D>("middle", {0, 0, 2});
    auto* sorted = collider<BoxCollider2D>("sorted-up", {0, 0, 9});
    // Sorting order outranks depth: at z 9 this is the farthest box, yet it must come first.
    sorted->gameObject()->addComponent<engine::SpriteRenderer>()->setSortingOrder(3);
    collider<BoxCollider2D>("later", {0, 0, 2});  // same depth as middle, later in the hierarchy

    EXPECT_EQ(names(Physics2D::OverlapPointAll({0, 0})),
              (std::vector<std::string>{"sorted-up", "front", "later", "middle", "back"}));
    // The single query must agree with the head of the full list.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->name(), "sorted-up");
}

TEST_F(Physics, RaysMeetTheNearestShapeFirst) {
    auto* box = collider<BoxCollider2D>("box", {5, 0, 0});
    box->setSize({2, 2});
    collider<CircleCollider2D>("circle", {10, 0, 0});
    auto* above = collider<BoxCollider2D>("above", {5, 5, 0});
    above->gameObject()->setLayer(3);

    // The box is 2 wide around x 5, so its near face is at x 4, with a normal pointing back at the
    // ray's origin.
    engine::RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_EQ(hit.point, Vector2(4, 0));
    EXPECT_EQ(hit.normal, Vector2(-1, 0));

    // The direction has length 2, but distances stay in world units: the circle's edge is at 10 -
    // 0.5 = 9.5, and its fraction is 9.5 / 20 = 0.475.
    auto all = Physics2D::RaycastAll({0, 0}, {2, 0}, 20);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider->name(), "circle");
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-5f);
    EXPECT_NEAR(all[1].fraction, 9.5f / 20.0f, 1e-6f);

    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.9f));  // too short
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));       // no direction
    EXPECT_EQ(Physics2D::Raycast({5, 0}, {0, 1}).distance, 0.0f);  // starts inside the box
    // Starting at y 2, already over the box's top at y 1, the ray meets only the upper box;
    // masking out layer 3 then leaves nothing.
    EXPECT_EQ(Physics2D::Raycast({5, 2}, {0, 1}).collider, above);
    EXPECT_FALSE(Physics2D::Raycast({5, 2}, {0, 1}, Physics2D::kInfinity, ~(1 << 3)));
}

TEST_F(Physics, ACameraRayMeetsCollidersAtTheirDepth) {
    collider<BoxCollider2D>("near", {0, 0, 1});
    collider<BoxCollider2D>("far", {0, 0, 4});
    // Lies behind the ray's origin at z -10, so it must not appear among the hits.
    collider<BoxCollider2D>("behind", {0, 0, -20});
    engine::Ray ray({0, 0, -10}, {0, 0, 1});
    auto hits = Physics2D::GetRayIntersectionAll(ray);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->name(), "near");
    // Distance runs along the ray to the collider's plane: from -10 to 1 is 11, and to the far one
    // 14, which the limit of 12 below cuts off.
    EXPECT_NEAR(hits[0].distance, 11.0f, 1e-5f);
    EXPECT_EQ(Physics2D::GetRayIntersectionAll(ray, 12.0f).size(), 1u);
}

TEST_F(Physics, ColliderBoundsAreTheWorldBox) {
    auto* box = collider<BoxCollider2D>("area", {3, 4, 2});
    box->setSize({4, 2});
    box->transform()->setLocalScale({0.5f, 2, 1});
    engine::Bounds b = box->bounds();
    EXPECT_EQ(b.center, Vector3(3, 4, 2));
    // Extents are half sizes after scaling: 4 * 0.5 / 2 = 1 and 2 * 2 / 2 = 2. The shape is flat,
    // so z is 0 while the centre keeps the object's depth.
    EXPECT_EQ(b.extents, Vector3(1, 2, 0));
}

}  // namespace
