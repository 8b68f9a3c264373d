// Scene utility components: toggles, sprites, canvas camera, sorted text, number labels.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/widget_builders.h"
#include "slot/toolkit/scene_utils.h"
#include "tests/slot/toolkit/tween_fixture.h"

namespace {

using namespace Spinwell;

class SceneUtilsTest : public tweentest::TweenTest {};

TEST_F(SceneUtilsTest, TogglesSwitchTheObject) {
    auto* go = engine::GameObject::create("panel");
    auto* t = go->addComponent<SceneObjectToggle>();
    // SetInvActive applies the opposite of its argument, so true switches the object off.
    t->SetInvActive(true);
    EXPECT_FALSE(go->activeSelf());
    t->Toggle();  // the component is not active now: the object comes on
    EXPECT_TRUE(go->activeSelf());
    t->Toggle();
    EXPECT_FALSE(go->activeSelf());
    // The delay must run on while the object is inactive, since it is what switches the object
    // back on. The checks at 0.4 s and 0.6 s keep clear of 0.5 s itself, where float rounding
    // would decide the frame.
    t->SetActiveTrueDelay(0.5f);
    frames(4, 0.1f);
    EXPECT_FALSE(go->activeSelf());
    frames(2, 0.1f);
    EXPECT_TRUE(go->activeSelf());

    auto s = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(4, 4));
    auto* sr = engine::GameObject::create("coin")->addComponent<engine::SpriteRenderer>();
    // The toggle passes the sprite to the SpriteRenderer on its own object.
    sr->gameObject()->addComponent<SceneObjectToggle>()->SetSprite(s);
    EXPECT_EQ(sr->sprite(), s);
}

// A camera exists, so the missing canvas is the one thing to warn about. The warning is repeated
// on each frame, giving three for three frames.
TEST_F(SceneUtilsTest, CanvasSetCamWarnsEveryFrameWithoutACanvas) {
    engine::GameObject::create("cam")->addComponent<engine::Camera>();
    engine::GameObject::create("plain")->addComponent<CanvasSetCam>();
    engine::LogCapture log;
    frames(3, 0.1f);
    EXPECT_EQ(log.count("Camera not set to canvas, canvas component not found"), 3u);
}

TEST_F(SceneUtilsTest, SpriteTextAndNumberLabels) {
    auto* mesh = engine::GameObject::create("label")->addComponent<engine::TextMesh>();
    auto* st = mesh->gameObject()->addComponent<SpriteText>();
    const int top = engine::SortingLayer::add("Top");
    st->SetSortingLayerID(top);
    EXPECT_EQ(mesh->sortingLayerID(), top);
    // An ID that names no sorting layer falls back to the first layer in the list.
    st->SetSortingLayerID(987654);
    EXPECT_EQ(st->sortingLayerID, engine::SortingLayer::layers().front().id);
    st->SetSortingOrder(4);
    EXPECT_EQ(mesh->sortingOrder(), 4);
    // A direct write passes by the setter, and OnValidate raises the negative order to 0.
    st->sortingOrder = -3;
    st->OnValidate();
    EXPECT_EQ(st->sortingOrder, 0);

    // OutTextMesh writes to the TextMesh and OutText to the UI Text on its own object, both as
    // plain digits: 1200 gets no separator.
    mesh->gameObject()->addComponent<OutTextMesh>()->IntToText(-5);
    EXPECT_EQ(mesh->text(), "-5");
    engine::Text* label = engine::widgets::label("n", engine::widgets::canvas());
    label->gameObject()->addComponent<OutText>()->IntToText(1200);
    EXPECT_EQ(label->text(), "1200");
    auto* b = engine::GameObject::create("b")->addComponent<Inspector_Button>();
    int clicks = 0;
    b->clickFirstEvent.addListener([&] { ++clicks; });
    b->FirstButton_Click();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
