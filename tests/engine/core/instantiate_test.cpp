/*
 * Templates are built by hand, copied with instantiate, and the copies are compared with their
 * originals. The handles are the delicate part: a component passes them to the remap object, which
 * turns those that point inside the template towards the copy and leaves the others alone. This
 * has to be finished before awake runs on the copy, and several tests record values in awake to
 * prove it. The rest covers placement under a parent, components that cannot be copied, a missing
 * template and lists rebuilt from a row template.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Handle;

class Row : public Component {
public:
    Handle<GameObject> label;        // inside the template: points at the copy's child
    Handle<GameObject> outside;      // outside the template: stays
    // Points at a component rather than an object, so remapping has to match components too.
    Handle<Row> self;
    int value = 0;
    // Stays at -1 until awake has run, which tells a template that never woke from a copy that
    // did.
    int awakeValue = -1;

protected:
    // Takes the value as it is at this moment, so a test can see whether the fields were copied
    // before awake.
    void awake() override { awakeValue = value; }
    // Each handle is passed on, the outside one included; the remap decides which to change. A
    // handle left out here would not be offered for remapping.
    void remapReferences(const engine::Remap& remap) override {
        remap(label);
        remap(outside);
        remap(self);
    }
};

// Holds no handles, so it needs no remapReferences of its own.
class Plain : public Component {
public:
    std::string text = "t";
};

// The unique_ptr member deletes the implicit copy constructor, which makes the whole component
// impossible to copy.
class Uncopyable : public Component {
public:
    std::unique_ptr<int> p = std::make_unique<int>(1);
};

class Instantiate : public ::testing::Test {
protected:
    engine::VirtualClock clock;
};

TEST_F(Instantiate, DeepCopyWithRemappedReferences) {
    auto* list = GameObject::create("List");
    auto* other = GameObject::create("Other");
    auto* tmpl = GameObject::create("RowTemplate", list);
    tmpl->setActive(false);  // a row template stays switched off in its list
    auto* label = GameObject::create("Label", tmpl);
    label->addComponent<Plain>()->text = "Amount";
    auto* row = tmpl->addComponent<Row>();
    row->label = label;
    row->outside = other;
    row->self = row;
    row->value = 5;
    tmpl->transform()->setLocalPosition({1, 2, 0});

    // Given a component, instantiate copies the whole object it sits on and returns the matching
    // component of the copy.
    auto* copy = engine::instantiate(row, list->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, row);
    EXPECT_EQ(copy->gameObject()->name(), "RowTemplate(Clone)");
    EXPECT_EQ(copy->transform()->parent(), list->transform());
    EXPECT_EQ(copy->transform()->localPosition(), engine::Vector3(1, 2, 0));
    EXPECT_FALSE(copy->gameObject()->activeSelf());  // copies the template's own flag
    ASSERT_TRUE(copy->label.exists());
    EXPECT_NE(copy->label.get(), label);
    EXPECT_EQ(copy->label->transform()->parent(), copy->transform());
    EXPECT_EQ(copy->label->getComponent<Plain>()->text, "Amount");
    EXPECT_EQ(copy->outside.get(), other);
    EXPECT_EQ(copy->self.get(), copy);
    EXPECT_EQ(copy->value, 5);

    // The copy was inactive until now, so this runs its first awake; the 5 shows that the field
    // was already copied.
    copy->gameObject()->setActive(true);
    EXPECT_EQ(copy->awakeValue, 5);
    EXPECT_EQ(row->awakeValue, -1);  // the template never ran
}

TEST_F(Instantiate, ActiveCopyIsAwakeAfterRemapAndNotBefore) {
    class Checker : public Component {
    public:
        Handle<GameObject> child;
        bool childWasCopy = false;

    protected:
        // True only if the handle was already remapped: the template's own child has the template
        // as its parent, not this transform.
        void awake() override { childWasCopy = child.exists() && child->transform()->parent() == transform(); }
        void remapReferences(const engine::Remap& remap) override { remap(child); }
    };
    auto* tmpl = GameObject::create("T");
    auto* c = tmpl->addComponent<Checker>();
    c->child = GameObject::create("Child", tmpl);
    auto* copy = engine::instantiate(c);
    EXPECT_TRUE(copy->childWasCopy);
}

TEST_F(Instantiate, WorldPositionKeptOrLocalKept) {
    auto* parent = GameObject::create("Parent");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    auto* tmpl = GameObject::create("T");
    tmpl->transform()->setPosition({1, 1, 0});
    // With false the local position (1, 1, 0) is kept, and the parent at x = 10 with scale 2 puts
    // it at (10 + 2 * 1, 2 * 1, 0) = (12, 2, 0).
    auto* keepLocal = engine::instantiate(tmpl, parent->transform(), false);
    EXPECT_EQ(keepLocal->transform()->localPosition(), engine::Vector3(1, 1, 0));
    EXPECT_EQ(keepLocal->transform()->position(), engine::Vector3(12, 2, 0));
    // With true the world position stays (1, 1, 0), whatever the parent's offset and scale.
    auto* keepWorld = engine::instantiate(tmpl, parent->transform(), true);
    EXPECT_EQ(keepWorld->transform()->position(), engine::Vector3(1, 1, 0));
    auto* placed = engine::instantiate(tmpl, engine::Vector3(5, 5, 0), engine::Quaternion::identity());
    EXPECT_EQ(placed->transform()->position(), engine::Vector3(5, 5, 0));
}

TEST_F(Instantiate, UncopyableComponentIsLeftOutWithALogLine) {
    auto* tmpl = GameObject::create("T");
    tmpl->addComponent<Uncopyable>();
    tmpl->addComponent<Plain>();
    engine::LogCapture capture;
    // One component that cannot be copied does not stop the rest: the copy is made, with Plain but
    // without Uncopyable.
    auto* copy = engine::instantiate(tmpl);
    EXPECT_EQ(copy->getComponent<Uncopyable>(), nullptr);
    EXPECT_NE(copy->getComponent<Plain>(), nullptr);
    EXPECT_TRUE(capture.contains("cannot be copied"));
}

TEST_F(Instantiate, MissingTemplateIsLoggedNotFatal) {
    engine::LogCapture capture;
    // The cast gives the null a type, as a bare nullptr does not say what kind of template is
    // meant.
    EXPECT_EQ(engine::instantiate(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_TRUE(capture.contains("template object is missing"));
}

TEST_F(Instantiate, ListRebuildDestroysOldRowsAtEndOfFrame) {
    auto* list = GameObject::create("List");
    auto* tmpl = GameObject::create("Row", list);
    tmpl->addComponent<Plain>();
    tmpl->setActive(false);
    // Copies of a switched-off template start switched off, so each is activated by hand. Three
    // copies and the template make four children.
    for (int i = 0; i < 3; ++i) engine::instantiate(tmpl, list->transform())->setActive(true);
    EXPECT_EQ(list->transform()->childCount(), 4);
    // Destroying only marks the rows, so the list of children does not shrink during this walk;
    // the template is spared for the next rebuild.
    for (auto* t : list->transform()->children())
        if (t->gameObject() != tmpl) engine::destroy(t->gameObject());
    EXPECT_EQ(list->transform()->childCount(), 4);
    // The end of this frame removes the three marked rows and leaves the template.
    clock.step();
    EXPECT_EQ(list->transform()->childCount(), 1);
}

TEST_F(Instantiate, CopyUnderAnObjectOfItsOwnTemplateCopiesTheTemplateOnce) {
    // A panel whose row template holds the content the copies go into.
    auto* tmpl = GameObject::create("Card");
    tmpl->transform()->setLocalPosition({3, 0, 0});
    auto* slot = GameObject::create("Slot", tmpl);
    slot->transform()->setLocalPosition({0, 2, 0});
    auto* row = tmpl->addComponent<Row>();
    row->label = slot;
    // The new parent lies inside the template. If the copy were attached before the template's
    // children had been walked, the walk would meet the copy itself under Slot.
    auto* copy = engine::instantiate(tmpl, slot->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), slot);
    EXPECT_EQ(copy->name(), "Card(Clone)");
    ASSERT_EQ(copy->transform()->childCount(), 1);  // its own Slot, without a copy of itself inside
    GameObject* copiedSlot = copy->transform()->getChild(0)->gameObject();
    EXPECT_EQ(copiedSlot->transform()->childCount(), 0);
    // The label follows to the copied Slot, not to the original one that the copy now hangs under.
    EXPECT_EQ(copy->getComponent<Row>()->label.get(), copiedSlot);
    EXPECT_EQ(copy->transform()->localPosition(), engine::Vector3(3, 0, 0));
    // Card at (3, 0, 0) puts its Slot at (3, 2, 0), and the copy's own local (3, 0, 0) on top of
    // that gives (6, 2, 0).
    EXPECT_EQ(copy->transform()->position(), engine::Vector3(6, 2, 0));
    EXPECT_EQ(copy->scene(), tmpl->scene());
    EXPECT_EQ(slot->transform()->childCount(), 1);
}

}  // namespace
