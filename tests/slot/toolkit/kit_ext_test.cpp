// Kit extensions: pressed looks, null-safe setters, creation with sorting, debug dumps, device-store
// helpers and the list, text and scene-tree operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_builders.h"
#include "slot/toolkit/kit_ext.h"
#include "slot/toolkit/string_ext.h"
#include "tests/support/store_fixture.h"

namespace kit {
// Calls the toolkit's helpers on small scenes, arrays and a scoped device store, and compares what
// they return, what they change and what they log. The tests do not depend on each other: each
// builds its own objects, and the fixture adds a virtual clock for helpers that destroy objects
// later. This record is what the device-store test writes and reads back as an object.
struct Saved {
    std::string name;
    int coins = 0;
};
// Lists the fields that are stored. The log text expected for unreadable data names the type as
// Saved.
ENGINE_JSON_RECORD(Saved, name, coins)
}  // namespace kit

namespace {

using namespace Spinwell;

// Makes a new texture on every call, so two sprites of the same size can still be told apart.
engine::SpriteRef sprite(int w = 4, int h = 4) {
    return engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(w, h));
}

// Time moves only where a test calls advance or step, so delayed destruction happens at a known
// point.
class KitExtTest : public ::testing::Test {
protected:
    engine::VirtualClock clock;
};

TEST_F(KitExtTest, PressedTwiceThenReleasedRestoresTheFirstSprites) {
    engine::Button* button = engine::widgets::button("Spin", engine::widgets::canvas(), "Spin");
    auto* image = button->gameObject()->getComponent<engine::Image>();
    // The pressed look is shown on the target graphic, so the button object needs an image of its
    // own.
    if (!image) image = button->gameObject()->addComponent<engine::Image>();
    button->targetGraphic = engine::Handle<engine::Graphic>(image);
    const auto normal = sprite(), pressed = sprite();
    image->setSprite(normal);
    button->spriteState.pressedSprite = pressed;

    ButtonExtensions::SetPressed(button);
    EXPECT_EQ(image->sprite(), pressed);
    // Pressing exchanges the two sprites: the normal one is kept in pressedSprite while the image
    // shows the pressed one.
    EXPECT_EQ(button->spriteState.pressedSprite, normal);
    // A second plain exchange would bring the normal sprite back, so a repeated press must change
    // nothing.
    ButtonExtensions::SetPressed(button);
    EXPECT_EQ(image->sprite(), pressed);
    // One release is enough after two presses, and it puts both sprites back in their first
    // places.
    ButtonExtensions::Release(button);
    EXPECT_EQ(image->sprite(), normal);
    EXPECT_EQ(button->spriteState.pressedSprite, pressed);
    EXPECT_EQ(ButtonExtensions::CasheSourceImages(nullptr), nullptr);
    ButtonExtensions::SetPressed(nullptr);  // nothing happens
}

TEST_F(KitExtTest, SettersIgnoreMissingTargets) {
    ImageExtension::SetImageSprite(nullptr, sprite(), true);
    // The casts choose between the Text and TextMesh overloads, since a bare nullptr would fit
    // both.
    TextExtension::SetText(static_cast<engine::Text*>(nullptr), "x");
    TextExtension::SetText(static_cast<engine::TextMesh*>(nullptr), "x");
    engine::Image* image = engine::widgets::image("img", engine::widgets::canvas());
    ImageExtension::SetImageSprite(image, sprite(30, 20), true);
    // The last argument makes the rectangle take the size of the sprite.
    EXPECT_EQ(image->gameObject()->getComponent<engine::RectTransform>()->sizeDelta(), (engine::Vector2{30, 20}));
    // A null sprite is a valid value that clears the image, but it has no size to give, so the
    // rectangle keeps 30 by 20.
    ImageExtension::SetImageSprite(image, nullptr, true);
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_EQ(image->gameObject()->getComponent<engine::RectTransform>()->sizeDelta(), (engine::Vector2{30, 20}));
    engine::Text* label = engine::widgets::label("l", engine::widgets::canvas());
    TextExtension::SetText(label, "win");
    EXPECT_EQ(label->text(), "win");
}

TEST_F(KitExtTest, CreatedSpritesAndTemplatesAreSortedAndPlaced) {
    auto* parent = engine::GameObject::create("parent");
    // The scale tells world from local placement: (1, 2, 0) taken as local would end up at (2, 4,
    // 0).
    parent->transform()->setLocalScale({2, 2, 2});
    auto* r = Creator::CreateSpriteAtPosition(parent->transform(), sprite(), {1, 2, 0}, 3, 7);
    EXPECT_EQ(r->transform()->position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(r->sortingLayerID(), 3);
    EXPECT_EQ(r->sortingOrder(), 7);

    auto* tmpl = engine::GameObject::create("coin");
    tmpl->addComponent<engine::SpriteRenderer>();
    // A renderer below the root of the template, so the sorting values must reach the children of
    // the copy as well.
    engine::GameObject::create("shine", tmpl)->addComponent<engine::SpriteRenderer>();
    engine::GameObject* copy = Creator::InstantiateTemplate(tmpl, parent->transform(), {5, 0, 0}, 4, 9);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->position(), (Vector3{5, 0, 0}));
    for (auto* sr : copy->getComponentsInChildren<engine::SpriteRenderer>()) {
        EXPECT_EQ(sr->sortingLayerID(), 4);
        EXPECT_EQ(sr->sortingOrder(), 9);
    }
    // This overload takes a lifetime in seconds instead of sorting values. The handle empties when
    // the copy is destroyed, which makes the check after 0.6 s possible.
    const engine::Handle<engine::GameObject> timed(Creator::InstantiateTemplate(tmpl, nullptr, {}, 0.5f));
    clock.advance(0.6f);
    EXPECT_EQ(timed.get(), nullptr);
    EXPECT_EQ(Creator::InstantiateTemplate(nullptr, nullptr, {}, 0.0f), nullptr);
}

TEST_F(KitExtTest, AnAnimatedCopyDestroysItselfAndReportsAtItsEnd) {
    auto* tmpl = engine::GameObject::create("win");
    tmpl->addComponent<engine::SpriteRenderer>();
    // Copied along with the template; the test later sends the end of the animation to this
    // component on the copy.
    tmpl->addComponent<AnimCallBack>();
    engine::LogCapture log;
    int completed = 0;
    engine::GameObject* copy =
        Creator::InstantiateAnimTemplateAtPosition(tmpl, nullptr, {1, 1, 0}, 5, true, [&] { ++completed; });
    EXPECT_TRUE(log.contains("anim"));
    EXPECT_TRUE(log.contains("ac"));
    // Taken before the end event, because copy may not be used once the object has destroyed
    // itself.
    const engine::Handle<engine::GameObject> held(copy);
    // Sent by hand, so no animation has to play. The callback runs within this call, while the
    // destruction is checked only after a clock step.
    copy->getComponent<AnimCallBack>()->onAnimationEvent(engine::AnimationEvent{0.0f, "EndCallBack", "", 0.0f, 0});
    EXPECT_EQ(completed, 1);
    clock.step(1);
    EXPECT_EQ(held.get(), nullptr);
}

TEST_F(KitExtTest, BufTostringLogsOneLinePerRow) {
    engine::LogCapture log;
    const int data[] = {1, 2, 3, 4, 5, 6};
    PrintData::BufTostring(std::span<const int>(data), 3, 2, "R:", ',');
    // Six values in rows of three; the separator follows every value, the last of a row included.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"R:1,2,3,", "R:4,5,6,"}));
    log.clear();
    const float f[] = {1.0f, 2.5f, 3.0f, 4.0f};
    // Prints row 1 and column 0 of a 2 by 2 buffer. The number before each bracket is the index in
    // the flat array, so the row shows 2 and 3 and the column 0 and 2.
    PrintData::BufTostring(std::span<const float>(f), 2, 2, 1, 0, true);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"float [] buffer", "buffer row: 1", "2)3.000  3)4.000  ",
                                                     "buffer column: 0", "0)1.000  2)3.000  "}));
    const char chars[] = {'a', 'b'};
    // The last argument is written once at the end, in place of a separator after the final
    // element.
    EXPECT_EQ(PrintData::CharsToString(chars, ", ", ';'), "a, b;");
    EXPECT_EQ(PrintData::CharsToString(chars, "", ';'), "ab;");
    const float nums[] = {1.5f, 2.0f};
    // Each number is written with an f suffix and without needless decimals, so 2.0 becomes 2f.
    EXPECT_EQ(PrintData::FloatsToString(nums, ",", '}'), "1.5f,2f}");
}

TEST_F(KitExtTest, DeviceStoreLongsBoolsAndRecords) {
    testsupport::ScopedDeviceStore store;
    // The fallback is 99, which none of the valid texts holds, so it marks a refused text. Spaces
    // around a number are accepted, trailing letters are not, and one above the largest 64-bit
    // value is refused rather than wrapped or clamped.
    struct Case {
        const char* text;
        std::int64_t expected;
    } cases[] = {{"12a", 99}, {" -5 ", -5}, {"", 99}, {"9223372036854775807", INT64_MAX}, {"9223372036854775808", 99}};
    for (const Case& c : cases) {
        store.store().setString("n", c.text);
        EXPECT_EQ(DeviceStoreExtension::GetLong("n", 99), c.expected) << c.text;
    }
    DeviceStoreExtension::SetLong("big", -1234567890123LL);
    // Longs are kept as decimal text, so this value, far beyond 32 bits, survives unchanged.
    EXPECT_EQ(store.store().getString("big"), "-1234567890123");
    EXPECT_EQ(DeviceStoreExtension::GetLong("big", 0), -1234567890123LL);
    DeviceStoreExtension::SetLong("", 5);
    EXPECT_FALSE(store.store().hasKey(""));

    DeviceStoreExtension::SetBool("on", true);
    // Booleans share the store's integer form, with true written as 1.
    EXPECT_EQ(store.store().getInt("on"), 1);
    EXPECT_TRUE(DeviceStoreExtension::GetBool("on", false));
    EXPECT_FALSE(DeviceStoreExtension::GetBool("absent", false));

    DeviceStoreExtension::SetObject("rec", kit::Saved{"zq", 40});
    EXPECT_EQ(DeviceStoreExtension::GetObject("rec", kit::Saved{}).coins, 40);
    EXPECT_EQ(DeviceStoreExtension::GetObject("none", kit::Saved{"d", 1}).name, "d");
    store.store().setString("rec", "[broken");
    // Started after the damaged text is stored, so the message can come only from the read that
    // follows. That read still returns the fallback record.
    engine::LogCapture log;
    EXPECT_EQ(DeviceStoreExtension::GetObject("rec", kit::Saved{"d", 1}).coins, 1);
    EXPECT_TRUE(log.contains("does not hold a Saved"));
}

TEST_F(KitExtTest, TextListAndFieldHelpers) {
    // A carriage return with a line feed is one break, and either character alone is one too. With
    // false the blank line stays as an empty entry; with true, in the next call, it is dropped.
    EXPECT_EQ(StringExtension::GetLines("a\r\nb\rc\n\nd", false), (std::vector<std::string>{"a", "b", "c", "", "d"}));
    EXPECT_EQ(StringExtension::GetLines("a\r\n\nb\n", true), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(StringExtension::GetLines("a\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(StringExtension::RemoveChar("1,000,000", ','), "1000000");

    EXPECT_EQ(CollectionExtension::Sum({}), 0);
    EXPECT_EQ(CollectionExtension::Sum({1, 2, 3}), 6);
    EXPECT_EQ(CollectionExtension::MakeString(std::vector<int>{1, 2}, "-"), "1-2");
    const std::vector<int>* none = nullptr;
    EXPECT_TRUE(CollectionExtension::IsNullOrEmpty(none));
    // The element at the given index opens the second part, so index 1 leaves one element in the
    // first. Join then puts the two back together.
    const auto [before, from] = CollectionExtension::Split(std::vector<int>{1, 2, 3}, 1);
    EXPECT_EQ(before, std::vector<int>{1});
    EXPECT_EQ(from, (std::vector<int>{2, 3}));
    EXPECT_EQ(CollectionExtension::Join(before, from), (std::vector<int>{1, 2, 3}));
    std::vector<int> deck{1, 2, 3, 4, 5};
    CollectionExtension::Shuffle(deck);
    // The order is random, so the test checks the sum, which no order can change.
    EXPECT_EQ(CollectionExtension::Sum(deck), 15);
    // With no element to choose, the result is an empty optional rather than an invalid position.
    EXPECT_FALSE(CollectionExtension::GetRandomPos(std::vector<int>{}).has_value());

    // The width counts all characters: 3.14 has four, so three spaces make seven. A positive width
    // pads on the left, a negative one on the right.
    EXPECT_EQ(ClassExt::ToString(3.14159f, "F2", 7), "   3.14");
    EXPECT_EQ(ClassExt::ToString(3.14159f, "F2", -7), "3.14   ");
    // Three fill characters cannot be shared evenly around the text, so Center puts one before it
    // and two after.
    struct Case {
        ClassExt::FieldAllign align;
        const char* expected;
    } cases[] = {{ClassExt::FieldAllign::Left, "ab***"}, {ClassExt::FieldAllign::Right, "***ab"},
                 {ClassExt::FieldAllign::Center, "*ab**"}};
    for (const Case& c : cases) EXPECT_EQ(ClassExt::ToString("ab", 5, c.align), c.expected);
    const float a[] = {1, 2, 3}, b[] = {2, 2, 2};
    // Multiplies element by element, giving a list rather than a single sum.
    EXPECT_EQ(ClassExt::Mul(a, b), (std::vector<float>{2, 4, 6}));

    auto* root = engine::GameObject::create("root");
    auto* child = engine::GameObject::create("child", root);
    auto* grandchild = engine::GameObject::create("grandchild", child);
    auto* second = engine::GameObject::create("second", root);
    std::vector<engine::GameObject*> all, direct;
    SceneObjectExtensions::GetChilds(root, all);
    SceneObjectExtensions::GetChilds(root, false, direct);
    // Each child is followed by its own descendants before its next sibling, and the root itself
    // is left out.
    EXPECT_EQ(all, (std::vector<engine::GameObject*>{child, grandchild, second}));
    EXPECT_EQ(direct, (std::vector<engine::GameObject*>{child, second}));
    auto* images = SceneObjectExtensions::GetOrAddComponent<SourceButtonImages>(root);
    // The same pointer shows that the second call found the component instead of adding another.
    EXPECT_EQ(SceneObjectExtensions::GetOrAddComponent<SourceButtonImages>(root), images);
    SceneObjectExtensions::SetInActive(child, false);
    EXPECT_FALSE(child->activeSelf());

    EXPECT_EQ(CustomProvider("").GetFormat(CustomProvider::FormatType::DateTime), &engine::Culture::invariant());
    // A request for Number gets null even though the provider holds a culture; DateTime is the
    // kind it answers.
    EXPECT_EQ(CustomProvider(engine::Culture::invariant()).GetFormat(CustomProvider::FormatType::Number), nullptr);
}

}  // namespace
