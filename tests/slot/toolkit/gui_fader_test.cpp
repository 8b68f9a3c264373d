// The popup animations: slides, scales about an edge, fades back to the captured alpha, and a
// window without anything to animate.
#include <gtest/gtest.h>

#include "tests/slot/toolkit/window_fixture.h"

namespace {

using namespace windowtest;

// Opens popups through gui, steps virtual time with run or clock.step, and compares the panel's
// position, scale and alpha before, during and after each animation. A window's GuiFader_v2 is the
// source of both the panel and the direct MoveOut and FadeOut calls. Two tests cover the edges: a
// fader with nothing assigned, and an animation kind outside the known ones.
class FaderTest : public WindowTest {
protected:
    GuiFader_v2* faderOf(PopUpsController* w) { return w->getComponent<GuiFader_v2>(); }
    // Neither pointer is checked, so the window must carry a GuiFader_v2 with its guiPanel set.
    engine::RectTransform* panelOf(PopUpsController* w) { return faderOf(w)->guiPanel.get(); }
};

TEST_F(FaderTest, AMoveFromOutsideTheLeftEdgeSlidesToTheCentre) {
    MoveAnim in;
    in.toPosition = Position::Center;
    MoveAnim out;
    out.toPosition = Position::AsIs;
    WindowOpions o(in, out);
    o.instantiatePosition = Position::LeftMiddleOut;
    PopUpsController* w = gui->ShowPopUp(makeTemplate("slide", o));
    // No time has run yet, so the panel must be placed outside by ShowPopUp itself.
    EXPECT_FLOAT_EQ(panelOf(w)->position().x, -500.0f);
    run(0.1f);
    const float mid = panelOf(w)->position().x;
    EXPECT_GT(mid, -500.0f);
    EXPECT_LT(mid, 0.0f);
    // Brings the total to 0.21 s, by which time the slide has to be over and the window visible.
    run(0.11f);
    EXPECT_FLOAT_EQ(panelOf(w)->position().x, 0.0f);
    EXPECT_FLOAT_EQ(panelOf(w)->position().y, 0.0f);
    EXPECT_TRUE(w->IsVisible());

    // AsIs out: back where the move-in found it.
    GuiFader_v2* f = faderOf(w);
    bool done = false;
    f->MoveOut(0.0f, 0.0f, EaseAnim::EaseLinear, [&] { done = true; });
    run(0.25f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(panelOf(w)->position().x, -500.0f);
    EXPECT_FALSE(panelOf(w)->gameObject()->activeSelf());
}

TEST_F(FaderTest, AScaleFromTheTopStartsAsALineAtTheTopEdgeAndEndsInPlace) {
    ScaleAnim in;
    in.scaleType = ScaleType::Top;
    WindowOpions o(in, in);
    o.instantiatePosition = Position::Center;
    PopUpsController* w = gui->ShowPopUp(makeTemplate("scale", o));
    engine::RectTransform* panel = panelOf(w);
    // A single step shows the start of the scale: y is nearly flat while x is untouched.
    clock.step();
    EXPECT_LT(panel->localScale().y, 0.1f);
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.0f);
    // Top edge of a 100-high panel centred at 0 is y = 50.
    EXPECT_NEAR(panel->localPosition().y + 50.0f * panel->localScale().y, 50.0f, 1e-3f);
    run(0.25f);
    EXPECT_FLOAT_EQ(panel->localScale().y, 1.0f);
    EXPECT_NEAR(panel->localPosition().y, 0.0f, 1e-4f);

    // Taken while the window is alive, because the handle can still be tested after the close and
    // w cannot.
    const auto window = engine::makeHandle(w);
    w->CloseWindow();
    run(0.25f);
    EXPECT_FALSE(window);  // closed windows are destroyed, so nothing of it is read afterwards
    EXPECT_TRUE(gui->HasNoPopUp());
}

TEST_F(FaderTest, AFadeInReturnsEachObjectToItsCapturedAlpha) {
    PopUpsController* w = gui->ShowPopUp(makeTemplate("fade"));
    GuiFader_v2* f = faderOf(w);
    engine::Image* background = f->backGround->gameObject()->getComponent<engine::Image>();
    clock.step();
    EXPECT_LT(background->alpha(), 0.5f);
    run(0.25f);
    EXPECT_FLOAT_EQ(background->alpha(), 0.5f) << "the alpha it had, not 1";
    // The panel had alpha 1 and the background 0.5, so one common end value for both would fail
    // here.
    EXPECT_FLOAT_EQ(panelOf(w)->gameObject()->getComponent<engine::Image>()->alpha(), 1.0f);

    bool done = false;
    int outEvents = 0;
    // The event and the callback given to FadeOut are separate signals, and both are expected from
    // the one fade.
    f->completeCallback_out.addListener([&] { ++outEvents; });
    f->FadeOut(0.0f, [&] { done = true; });
    run(0.25f);
    EXPECT_TRUE(done);
    EXPECT_EQ(outEvents, 1);
    EXPECT_FALSE(f->backGround->gameObject()->activeSelf());
    EXPECT_FALSE(panelOf(w)->gameObject()->activeSelf());
    // Undoes the fade-out: the objects are active again and the alpha is the captured one, not the
    // faded one.
    f->SetInitState();
    EXPECT_TRUE(panelOf(w)->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(background->alpha(), 0.5f);
}

TEST_F(FaderTest, NothingToAnimateCompletesAtOnce) {
    engine::GameObject* go = engine::GameObject::create("Bare");
    auto* f = go->addComponent<GuiFader_v2>();
    int calls = 0;
    // No clock step follows, so both callbacks have to run inside the calls themselves.
    f->FadeIn(0.0f, [&] { ++calls; });
    f->FadeOut(0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(f->initialised);
}

TEST_F(FaderTest, AnUnknownAnimationKindNeverCompletes) {
    WindowOpions o = fadeOptions();
    o.inAnim = static_cast<WinAnimType>(7);
    PopUpsController* w = gui->ShowPopUp(makeTemplate("odd", o));
    // One second is about four times what the other animations here are given, so a window still
    // invisible is not merely late.
    run(1.0f);
    EXPECT_FALSE(w->IsVisible());
    EXPECT_TRUE(gui->HasNoPopUp());
}

}  // namespace
