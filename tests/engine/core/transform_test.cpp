/*
 * Checks the arithmetic between world and local placement, the order and lookup rules of the
 * object tree, and what happens to objects when a transform is reparented, deactivated or
 * replaced. Tests build a small tree, change it through one transform and read the result from the
 * other side, such as parent against child. Each test gets a fresh clock that is never stepped, so
 * every effect has to be visible as soon as the call returns.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Compares each axis on its own so that a failure names the axis. The tolerance absorbs the
// rounding that rotations bring in.
void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class Hierarchy : public ::testing::Test {
protected:
    engine::VirtualClock clock;
};

TEST_F(Hierarchy, WorldPlacementThroughParents) {
    auto* p = GameObject::create("P");
    p->transform()->setPosition({10, 0, 0});
    p->transform()->setRotation(Quaternion::Euler(0, 0, 90));
    p->transform()->setLocalScale({2, 2, 1});
    auto* c = GameObject::create("C", p);
    c->transform()->setLocalPosition({1, 0, 0});
    // The local point (1,0,0) is scaled to (2,0,0), turned 90 degrees about z to (0,2,0), then
    // moved by the parent's (10,0,0).
    expectNear(c->transform()->position(), {10, 2, 0});
    expectNear(c->transform()->lossyScale(), {2, 2, 1});
    c->transform()->setPosition({10, 4, 0});
    // The same path backwards: (10,4,0) less the parent's position is (0,4,0), turned back it is
    // (4,0,0), and divided by the scale of 2 it is (2,0,0).
    expectNear(c->transform()->localPosition(), {2, 0, 0});
    expectNear(p->transform()->transformPoint({1, 0, 0}), {10, 2, 0});
    expectNear(p->transform()->inverseTransformPoint({10, 2, 0}), {1, 0, 0});
    // A direction is only rotated. The parent's scale of 2 and its position leave the length at 1.
    expectNear(p->transform()->transformDirection(Vector3::right()), Vector3::up());
    // The child has no rotation of its own, so these 90 degrees come from the parent.
    EXPECT_NEAR(c->transform()->eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(Hierarchy, SetParentKeepsWorldOrLocal) {
    auto* a = GameObject::create("A");
    a->transform()->setPosition({5, 5, 0});
    a->transform()->setLocalScale({2, 2, 2});
    auto* b = GameObject::create("B");
    b->transform()->setPosition({1, 1, 0});
    b->transform()->setParent(a->transform(), true);
    expectNear(b->transform()->position(), {1, 1, 0});
    // Keeping the world placement means solving for the local one: (1 - 5) / 2 = -2 on x and y,
    // and a scale of 1 / 2 = 0.5.
    expectNear(b->transform()->localPosition(), {-2, -2, 0});
    expectNear(b->transform()->localScale(), {0.5f, 0.5f, 0.5f});
    b->transform()->setParent(nullptr, false);
    expectNear(b->transform()->localPosition(), {-2, -2, 0});  // local kept, world moved
    EXPECT_EQ(b->transform()->parent(), nullptr);
    // After losing its parent, B counts as a scene root again beside A.
    EXPECT_EQ(engine::SceneManager::activeScene().rootCount(), 2);
}

TEST_F(Hierarchy, SiblingOrderAndPaths) {
    auto* root = GameObject::create("Canvas");
    auto* a = GameObject::create("A", root);
    auto* b = GameObject::create("B", root);
    auto* c = GameObject::create("C", root);
    GameObject::create("Ok", b);
    EXPECT_EQ(c->transform()->getSiblingIndex(), 2);
    // The order goes from A, B, C to C, A, B here, then to C, B, A when A is moved last, and back
    // to C, A, B when index 99 is clamped to 2.
    c->transform()->setAsFirstSibling();
    EXPECT_EQ(root->transform()->getChild(0), c->transform());
    a->transform()->setAsLastSibling();
    EXPECT_EQ(root->transform()->getChild(2), a->transform());
    b->transform()->setSiblingIndex(99);  // clamped
    EXPECT_EQ(b->transform()->getSiblingIndex(), 2);
    EXPECT_EQ(root->transform()->find("B/Ok")->name(), "Ok");
    EXPECT_EQ(root->transform()->find("B/Nope"), nullptr);
    // An empty path finds nothing; it does not mean the transform itself.
    EXPECT_EQ(root->transform()->find(""), nullptr);
    b->setActive(false);
    EXPECT_NE(root->transform()->find("B/Ok"), nullptr);  // inactive children are found by path
    EXPECT_EQ(GameObject::find("Canvas/B/Ok"), nullptr);  // the scene-wide find wants active ones
    b->setActive(true);
    EXPECT_NE(GameObject::find("Canvas/B/Ok"), nullptr);
    // A leading slash ties the path to a scene root, so /Canvas/B is found while /B is not, B
    // being a child.
    EXPECT_NE(GameObject::find("/Canvas/B"), nullptr);
    EXPECT_EQ(GameObject::find("/B"), nullptr);
    engine::LogCapture capture;
    EXPECT_EQ(root->transform()->getChild(5), nullptr);
    EXPECT_TRUE(capture.contains("no child at index 5"));
}

TEST_F(Hierarchy, ReparentingUnderOwnChildIsRefused) {
    auto* a = GameObject::create("A");
    auto* b = GameObject::create("B", a);
    engine::LogCapture capture;
    // Obeying this would make a loop of parents. The refusal must leave both existing links as
    // they were and say so in the log.
    a->transform()->setParent(b->transform());
    EXPECT_EQ(b->transform()->parent(), a->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_TRUE(capture.contains("is inside"));
}

TEST_F(Hierarchy, ReparentingChangesActivity) {
    class Probe : public Component {
    public:
        int enables = 0, disables = 0;

    protected:
        void onEnable() override { ++enables; }
        void onDisable() override { ++disables; }
    };
    auto* off = GameObject::create("Off");
    off->setActive(false);
    auto* item = GameObject::create("Item");
    auto* probe = item->addComponent<Probe>();
    item->transform()->setParent(off->transform());
    EXPECT_FALSE(item->activeInHierarchy());
    EXPECT_EQ(probe->disables, 1);
    item->transform()->setParent(nullptr);
    // One enable came from adding the component to an active object, the second from leaving the
    // inactive parent. Item's own active flag was never touched, so it becomes active again by
    // itself.
    EXPECT_EQ(probe->enables, 2);
}

class Label : public Component {};
class Button : public Component {};

TEST_F(Hierarchy, ComponentSearchOrderAndInactive) {
    auto* root = GameObject::create("Root");
    auto* a = GameObject::create("A", root);
    auto* a1 = GameObject::create("A1", a);
    auto* b = GameObject::create("B", root);
    // The labels are added in the order A1, B, A, so a search that returned creation order would
    // fail the checks below.
    auto* la1 = a1->addComponent<Label>();
    auto* lb = b->addComponent<Label>();
    auto* la = a->addComponent<Label>();
    auto all = root->getComponentsInChildren<Label>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], la);  // depth first, child order
    EXPECT_EQ(all[1], la1);
    EXPECT_EQ(all[2], lb);
    a->setActive(false);
    // With A inactive, its own label and the one on A1 beneath it are both skipped, which leaves
    // B's as the first match.
    EXPECT_EQ(root->getComponentInChildren<Label>(), lb);
    EXPECT_EQ(root->getComponentInChildren<Label>(true), la);
    EXPECT_EQ(root->getComponentsInChildren<Label>().size(), 1u);
    EXPECT_EQ(root->getComponentsInChildren<Label>(true).size(), 3u);
    // The upward search starts at the object itself, so A1's own label wins before any parent's is
    // looked at.
    EXPECT_EQ(a1->getComponentInParent<Label>(true), la1);
    auto* btn = root->addComponent<Button>();
    EXPECT_EQ(a1->getComponentInParent<Button>(true), btn);
    EXPECT_EQ(la1->getComponentInParent<Button>(true), btn);
    EXPECT_EQ(engine::findObjectsOfType<Label>().size(), 1u);
    EXPECT_EQ(engine::findObjectsOfType<Label>(true).size(), 3u);
    EXPECT_EQ(engine::findObjectOfType<Button>(), btn);
    EXPECT_EQ(GameObject::findAll("A1").size(), 1u);
    // A1 is inactive only because A is. Passing false leaves such objects out, whereas findAll
    // includes them by default, unlike findObjectsOfType.
    EXPECT_EQ(GameObject::findAll("A1", false).size(), 0u);
}

// A transform subclass (what a UI rect is) replaces the plain one and keeps placement and children.
class RectLike : public Transform {
public:
    float width = 100;
};

TEST_F(Hierarchy, TransformSubclassReplacesTransform) {
    auto* p = GameObject::create("P");
    auto* c = GameObject::create("C", p);
    p->transform()->setLocalPosition({3, 4, 0});
    // The handle can report that the old transform is gone. A raw pointer taken before
    // addComponent must not be used after it.
    engine::Handle<Transform> old(p->transform());
    auto* rect = p->addComponent<RectLike>();
    EXPECT_EQ(p->transform(), rect);
    EXPECT_FALSE(old.exists());
    EXPECT_EQ(rect->localPosition(), Vector3(3, 4, 0));
    EXPECT_EQ(c->transform()->parent(), rect);
    // A value other than the default 100 shows that instantiate copies the field and does not
    // merely construct the same type.
    rect->width = 7;
    auto* copy = engine::instantiate(p);
    auto* copyRect = dynamic_cast<RectLike*>(copy->transform());
    ASSERT_NE(copyRect, nullptr);
    EXPECT_EQ(copyRect->width, 7);
    EXPECT_EQ(copy->transform()->childCount(), 1);
}

}  // namespace
