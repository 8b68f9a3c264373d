// Colour pulses, image alpha and colour, gradient tints, and offset and scale by aspect ratio.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/ui/widget_builders.h"
#include "slot/toolkit/color_effects.h"
#include "tests/slot/toolkit/tween_fixture.h"

namespace {

using namespace Spinwell;

class ColorEffectsTest : public tweentest::TweenTest {
protected:
    // The resolution is global to the process, so a size set by the aspect ratio tests would
    // otherwise carry over into later tests.
    void TearDown() override { engine::Screen::setResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }
};

TEST_F(ColorEffectsTest, FlashingPulsesBetweenTwoColoursAndCancelRestores) {
    auto* go = engine::GameObject::create("lamp");
    auto* sr = go->addComponent<engine::SpriteRenderer>();
    sr->setColor({0.2f, 0.4f, 0.6f, 1.0f});
    auto* child = engine::GameObject::create("glow", go)->addComponent<engine::SpriteRenderer>();
    child->setColor({0, 0, 1, 1});
    auto* fc = go->addComponent<FlashColorComponent>();
    // This has to be set before the first frame, because the renderers are collected at start and
    // the child would be left out.
    fc->flashChildren = true;
    frame(0.0f);  // start collects the renderers
    ASSERT_TRUE(fc->cF.has_value());
    EXPECT_TRUE(fc->cF->useS);
    EXPECT_FALSE(fc->cF->useI);
    fc->StartFlashing();
    frame(0.0f);
    EXPECT_EQ(sr->color(), Color::white());
    EXPECT_EQ(child->color(), Color::white());
    // Five frames of 0.1 s make 0.5 s, half a pulse, where the colour reaches red. Five more
    // complete the pulse of 1 s.
    frames(5, 0.1f);
    EXPECT_EQ(sr->color(), Color::red());
    frames(5, 0.1f);
    EXPECT_EQ(sr->color(), Color::white());  // the next pulse starts white again
    fc->Cancel();
    EXPECT_EQ(sr->color(), (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    // The child had a colour of its own, so Cancel must restore a saved colour for each renderer
    // and not one shared value.
    EXPECT_EQ(child->color(), (Color{0, 0, 1, 1}));
    // More time passes after Cancel to prove that no tween is still running that would overwrite
    // the restored colours.
    frames(3, 0.1f);
    EXPECT_EQ(sr->color(), (Color{0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST_F(ColorEffectsTest, AlphaFlashingAndGoneRenderers) {
    auto* go = engine::GameObject::create("lamp");
    auto* a = go->addComponent<engine::SpriteRenderer>();
    a->setColor({1, 0.5f, 0, 0.8f});
    auto* goneObject = engine::GameObject::create("gone");
    auto* gone = goneObject->addComponent<engine::SpriteRenderer>();
    // The list holds a live renderer, one destroyed later and a null. The null is dropped on
    // construction, which leaves two entries.
    ColorFlasher flasher(SceneObject(go), {}, {}, {a, gone, nullptr}, {}, 1.0f);
    EXPECT_EQ(flasher.rendS.size(), 2u);
    // Destroyed after it was collected, so the flasher still has an entry for it and both the
    // pulse and Cancel must get past that entry.
    engine::destroyImmediate(goneObject);
    flasher.FlashingAlpha();
    frames(5, 0.1f);
    // Half of the 1 s period has passed, so alpha has gone from 0.8 down to 0. The green check
    // below shows that the colour channels are left alone.
    EXPECT_NEAR(a->color().a, 0.0f, 1e-5f);
    EXPECT_EQ(a->color().g, 0.5f);
    flasher.Cancel();
    EXPECT_EQ(a->color(), (Color{1, 0.5f, 0, 0.8f}));
}

TEST_F(ColorEffectsTest, ImageHelperClampsAlphaAndSetsColours) {
    auto* canvas = engine::widgets::canvas();
    engine::Image* image = engine::widgets::image("img", canvas);
    engine::Image* inner = engine::widgets::image("inner", image->gameObject());
    auto* helper = image->gameObject()->addComponent<ImageHelper>();
    // Values above 1 and below 0 are cut to the range, and 0.25 passes through unchanged.
    struct Case {
        float in, out;
    } cases[] = {{1.4f, 1.0f}, {-0.3f, 0.0f}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        helper->SetAlpha(c.in);
        EXPECT_EQ(image->color().a, c.out);
    }
    helper->SetAlphaWithChildren(0.5f);
    EXPECT_EQ(inner->color().a, 0.5f);
    // The channels here are bytes from 0 to 255 while the image uses floats, so 51 must arrive as
    // 51/255 = 0.2.
    helper->color = {255, 0, 51, 255};
    helper->SetColorWithChildren(0.5f);
    frames(4, 0.1f);
    // After 0.4 s of the 0.5 s nothing has changed, so the argument acts as a delay and not as a
    // blend time. Alpha is still the 0.5 set above.
    EXPECT_EQ(inner->color(), (Color{1, 1, 1, 0.5f}));
    // These two frames bring the time to 0.6 s, clearly past 0.5 s, so the check does not depend
    // on how the sum of the steps rounds.
    frames(2, 0.1f);
    EXPECT_EQ(inner->color(), (Color{1, 0, 0.2f, 1}));
    EXPECT_EQ(image->color(), (Color{1, 0, 0.2f, 1}));
}

TEST_F(ColorEffectsTest, GradientTintsTheMeshAcrossItsExtent) {
    auto* go = engine::GameObject::create("bar");
    auto* gradient = go->addComponent<UIGradient>();
    gradient->SetBlendMode(UIGradient::GBlend::Override);
    auto quad = [](float x0, float x1) {
        engine::VertexHelper vh;
        // The corners run left, right, right, left, so vertex 0 lies at x0 and vertex 1 at x1. The
        // default gradient gives them black and white.
        for (float x : {x0, x1, x1, x0}) vh.addVert({x, 0, 0}, engine::Color32{255, 255, 255, 255}, {});
        return vh;
    };
    engine::VertexHelper vh = quad(0, 100);
    gradient->modifyMesh(vh);
    EXPECT_EQ(vh.vertices()[0].color, (engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(vh.vertices()[1].color, (engine::Color32{255, 255, 255, 255}));

    engine::VertexHelper flat = quad(5, 5);  // no extent: no division by zero
    gradient->modifyMesh(flat);
    EXPECT_EQ(flat.vertices()[0].color, (engine::Color32{0, 0, 0, 255}));

    // Add sums the alpha as well and does not clamp it: 0.5 + 1 = 1.5. Multiply works per channel,
    // so 0.4 * 0.5 = 0.2, and Override ignores the first colour.
    struct Case {
        UIGradient::GBlend mode;
        Color expected;
    } cases[] = {{UIGradient::GBlend::Override, {0.5f, 0.5f, 0.5f, 1}},
                 {UIGradient::GBlend::Add, {0.7f, 0.9f, 0.5f, 1.5f}},
                 {UIGradient::GBlend::Multiply, {0.1f, 0.2f, 0.0f, 0.5f}}};
    for (const Case& c : cases)
        EXPECT_EQ(UIGradient::BlendColor({0.2f, 0.4f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f, 1}, c.mode), c.expected);
}

TEST_F(ColorEffectsTest, AutoOffsetFollowsTheAspectRatio) {
    auto* go = engine::GameObject::create("panel");
    auto* ao = go->addComponent<AutoOffset>();
    ao->lerpOffset = {0, 100};
    // The offset grows linearly with width/height, from none at 0.75 to lerpOffset at 1. It is not
    // clamped: 1200x1000 gives (1.2 - 0.75) / (1 - 0.75) = 1.8, hence 180.
    struct Case {
        int w, h;
        engine::Vector2 expected;
    } cases[] = {{1080, 1440, {0, 0}}, {1000, 1000, {0, 100}}, {1200, 1000, {0, 180}}};
    for (const Case& c : cases) {
        engine::Screen::setResolution(c.w, c.h);
        ao->SetOffset();
        EXPECT_NEAR(go->transform()->localPosition().y, c.expected.y, 1e-3f) << c.w << "x" << c.h;
    }
    ao->baseRatio = ao->lerpRatio = 1.0f;  // equal ratios: no division by zero
    ao->SetOffset();
    // With equal ratios the offset is zero; the 180 of the last case is not kept.
    EXPECT_EQ(go->transform()->localPosition(), Vector3::zero());
}

TEST_F(ColorEffectsTest, SceneScalerByBaseAndLerpScale) {
    auto* go = engine::GameObject::create("scene");
    auto* s = go->addComponent<SceneScaler>();
    // With lerp on, the scale goes from 1 at baseRatio to lerpScale at a ratio of 1. With it off,
    // the screen ratio is divided by baseRatio, and heightWidth blends that quotient towards 1:
    // 500x1000 gives 0.5, and a weight of 0.5 lifts it to 0.75.
    struct Case {
        bool lerp;
        float heightWidth, lerpScale, baseRatio;
        int w, h;
        float expected;
    } cases[] = {
        {true, 1.0f, 1.5f, 0.75f, 1000, 1000, 1.5f},
        {true, 1.0f, 1.5f, 0.75f, 1080, 1440, 1.0f},
        {false, 1.0f, 1.0f, 0.75f, 750, 1000, 1.0f},
        {false, 0.0f, 1.0f, 1.0f, 500, 1000, 0.5f},
        {false, 0.5f, 1.0f, 1.0f, 500, 1000, 0.75f},
        {false, 0.5f, 1.0f, 1.0f, 2000, 1000, 1.5f},
    };
    for (const Case& c : cases) {
        s->useLerpScale = c.lerp;
        s->Height_Width = c.heightWidth;
        s->lerpScale = c.lerpScale;
        s->baseRatio = c.baseRatio;
        engine::Screen::setResolution(c.w, c.h);
        s->SetScale();
        EXPECT_NEAR(go->transform()->localScale().x, c.expected, 1e-5f) << c.w << "x" << c.h;
    }
    engine::LogCapture log;
    s->debug = true;
    s->useLerpScale = false;
    s->baseRatio = 0.0f;  // no proportion: the scale stays
    engine::Screen::setResolution(900, 1000);
    s->SetScale();
    // 1.5 is the result of the last table row, kept because a base ratio of zero makes SetScale
    // leave the transform alone.
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-5f);
    EXPECT_TRUE(log.contains("width: 900 ; height: 1000 ;baseW/baseH: 0currW/currH: 0.9 ;scale: 1.5"));
    LerpScale a, b;
    // Equal compares by value through pointers: two separate default objects are equal, two nulls
    // are equal, and a null never equals an object.
    EXPECT_TRUE(Equal(&a, &b));
    EXPECT_TRUE(Equal(nullptr, nullptr));
    EXPECT_FALSE(Equal(&a, nullptr));
    b.scale = 2.0f;
    EXPECT_FALSE(Equal(&a, &b));
}

}  // namespace
