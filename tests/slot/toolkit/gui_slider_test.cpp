// Slide carousel: ring and layout at start, steps timed by speed, travel the shorter way, automatic
// scrolling, busy refusals, and what happens when slides or the carousel go away mid-step.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "slot/toolkit/gui_slider.h"
#include "tests/slot/toolkit/tween_fixture.h"

namespace {

using namespace Spinwell;

// Builds a carousel under one root, plays it in fixed frames and checks ring links, positions,
// markers, events and controls. A test calls make first, then changes the slider's public fields,
// and only then startIt, whose frame makes the ring from them. After that a Show call begins a
// step or a travel, which frame, frames or settle play out. The vectors slides, navis and raised
// use the same index for the same slide.
constexpr float kDt = 1.0f / 16.0f;  // exact in binary: step ends fall on known frames

// The pointers are plain views of scene objects. make appends to slides and navis without clearing
// them, so it is meant to be called once per test. The log is how the tests read the distance that
// a Show call has chosen.
class GuiSliderTest : public tweentest::TweenTest {
protected:
    engine::LogCapture log;
    GuiSlider* slider = nullptr;
    std::vector<GuiSlide*> slides;
    std::vector<engine::GameObject*> navis;
    std::vector<std::vector<bool>> raised;  // SetCurrentEvent per slide
    engine::Button* button = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::InputField* field = nullptr;

    // A 1000-wide carousel with one slide per width (600 high), a marker per slide and one control of
    // each kind. Not started yet: the next frame runs its start.
    GuiSlider* make(const std::vector<float>& widths) {
        engine::GameObject* root = engine::GameObject::create("Carousel");
        root->addComponent<engine::RectTransform>()->setSizeDelta({1000, 600});
        slider = root->addComponent<GuiSlider>();
        // Sized before the listeners are added, since each listener writes to raised[i].
        raised.assign(widths.size(), {});
        for (std::size_t i = 0; i < widths.size(); ++i) {
            engine::GameObject* go = engine::GameObject::create("Slide" + std::to_string(i), root);
            go->addComponent<engine::RectTransform>()->setSizeDelta({widths[i], 600});
            auto* s = go->addComponent<GuiSlide>();
            engine::GameObject* marker = engine::GameObject::create("Navi" + std::to_string(i), root);
            // Markers start hidden, so one found active later was switched on by the carousel.
            marker->setActive(false);
            s->navi = marker;
            // The index is captured by value because the loop variable is gone when the event is
            // raised.
            s->SetCurrentEvent.addListener([this, i](bool v) { raised[i].push_back(v); });
            slides.push_back(s);
            navis.push_back(marker);
            // The order of this list becomes the order of the ring.
            slider->slides.emplace_back(s);
        }
        // The controls are not handed to the slider; they are only placed under its root.
        button = engine::GameObject::create("Next", root)->addComponent<engine::Button>();
        toggle = engine::GameObject::create("Auto", root)->addComponent<engine::Toggle>();
        field = engine::GameObject::create("Go", root)->addComponent<engine::InputField>();
        return slider;
    }

    void startIt() { frame(kDt); }
    float x(std::size_t i) const { return slides[i]->AnchoredPosition().x; }
    bool controlsOn() const { return button->interactable() && toggle->interactable() && field->interactable(); }
    // Not the opposite of controlsOn: if just one or two controls were switched, both would be
    // false, so a partial switch fails either check.
    bool controlsOff() const { return !button->interactable() && !toggle->interactable() && !field->interactable(); }
    // Gives slides.size() when no slide of the fixture is current, an index that no expectation
    // uses, so the comparison fails cleanly.
    std::size_t current() const {
        for (std::size_t i = 0; i < slides.size(); ++i)
            if (slider->current == slides[i]) return i;
        return slides.size();
    }
    // Frames until the carousel is idle with its controls on again; false after 10 s.
    bool settle() { return clock.runUntil([&] { return !slider->moving && controlsOn(); }, 10.0f); }
    // Counts whole lines, so "1" does not also count "-1".
    std::size_t logged(const std::string& line) const {
        auto t = log.texts();
        return static_cast<std::size_t>(std::count(t.begin(), t.end(), line));
    }
};

TEST_F(GuiSliderTest, StartMakesTheRingShowsTheFirstSlideAndLaysTheOthersOutBeside) {
    make({800, 400, 600});
    startIt();
    ASSERT_EQ(slider->length, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(slides[i]->Next(), slides[(i + 1) % 3]);
        // i + 2 is one back in a ring of three without going negative: for slide 0 it gives 2.
        EXPECT_EQ(slides[i]->Prev(), slides[(i + 2) % 3]);
        EXPECT_EQ(navis[i]->activeSelf(), i == 0);
        // Each slide hears exactly one event at start, the ones that are not current included:
        // true for slide 0, false for the others.
        EXPECT_EQ(raised[i], std::vector<bool>{i == 0});
    }
    EXPECT_EQ(current(), 0u);
    // Spacing is the mean of neighbouring widths.
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    // (800 + 400) / 2 = 600, and the next gap of (400 + 600) / 2 = 500 puts slide 2 at 1100.
    EXPECT_FLOAT_EQ(x(1), 600.0f);
    EXPECT_FLOAT_EQ(x(2), 1100.0f);
}

TEST_F(GuiSliderTest, WithoutSlideWidthsTheCarouselsOwnWidthSpacesThem) {
    make({800, 400, 600});
    // Has to be set before startIt, which lays the slides out. The root is 1000 wide, so the gaps
    // become 1000 whatever the slides measure.
    slider->useSlideWidth = false;
    startIt();
    EXPECT_FLOAT_EQ(x(1), 1000.0f);
    EXPECT_FLOAT_EQ(x(2), 2000.0f);
}

TEST_F(GuiSliderTest, ACurrentSlideGivenByTheSceneIsNotAnnouncedAtStart) {
    make({800, 800, 800});
    // The current slide stays where the scene put it and the others are laid out from there in
    // ring order: slide 2 at 50 + 800, then slide 0 at 50 + 1600, both taking its y of 20.
    slides[1]->SetAnchoredPosition(50, 20);
    slider->current = slides[1];
    startIt();
    EXPECT_EQ(current(), 1u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Only the event is left out; the marker of the given slide is still switched on.
        EXPECT_TRUE(raised[i].empty());
        EXPECT_EQ(navis[i]->activeSelf(), i == 1);
    }
    EXPECT_FLOAT_EQ(x(2), 850.0f);
    EXPECT_FLOAT_EQ(x(0), 1650.0f);
    EXPECT_FLOAT_EQ(slides[0]->AnchoredPosition().y, 20.0f);
}

TEST_F(GuiSliderTest, AStepOf800UnitsAtTheDefaultSpeedLasts0_8Seconds) {
    make({800, 800, 800});
    startIt();
    slider->ShowNextSlide();
    // The signed number of steps is logged when the call is accepted, before any frame runs.
    EXPECT_EQ(logged("1"), 1u);
    EXPECT_TRUE(slider->moving);
    EXPECT_TRUE(controlsOff());
    frames(4, kDt);  // a quarter second of a linear 0.8 s step
    // 0.25 / 0.8 of 800 units is 250, and both slides travel by the same amount: 0 to -250 and 800
    // to 550.
    EXPECT_NEAR(x(0), -250.0f, 1e-3f);
    EXPECT_NEAR(x(1), 550.0f, 1e-3f);
    frames(8, kDt);  // 0.75 s
    EXPECT_TRUE(slider->moving);
    // The current slide changes when the step ends, not when it begins.
    EXPECT_EQ(current(), 0u);
    frame(kDt);      // 0.8125 s: the step has ended
    EXPECT_FALSE(slider->moving);
    EXPECT_TRUE(controlsOn());
    EXPECT_EQ(current(), 1u);
    // The last frame runs 0.0125 s past the end, yet the slides must stop exactly on their places.
    EXPECT_FLOAT_EQ(x(0), -800.0f);
    EXPECT_FLOAT_EQ(x(1), 0.0f);
    EXPECT_FLOAT_EQ(x(2), 800.0f);
    EXPECT_TRUE(navis[1]->activeSelf());
    EXPECT_FALSE(navis[0]->activeSelf());
    // The first entry of each list comes from the start and the second from the end of this step.
    EXPECT_EQ(raised[0], (std::vector<bool>{true, false}));
    EXPECT_EQ(raised[1], (std::vector<bool>{false, true}));

    // Backward from slide 1 lays slide 0 out on its left again and steps back to it.
    slider->ShowPrevSlide();
    EXPECT_EQ(logged("-1"), 1u);
    ASSERT_TRUE(settle());
    EXPECT_EQ(current(), 0u);
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    EXPECT_FLOAT_EQ(x(1), 800.0f);
}

// One ring size and one target, with slide 0 current at the start. The way forward is therefore
// target steps and the way back count - target: for 5 and 3 that is 3 against 2, so -2 is
// expected.
struct TravelCase {
    int count;
    int target;
    int distance;  // logged, and the number of steps made (sign: direction)
};

class GuiSliderTravel : public GuiSliderTest, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(GuiSliderTravel, TakesTheShorterWayRoundTheRingTiesGoForward) {
    const TravelCase c = GetParam();
    // Equal widths keep each gap at 800, which the position checks below rely on.
    make(std::vector<float>(static_cast<std::size_t>(c.count), 800.0f));
    startIt();
    slider->ShowGuiSlide(slides[static_cast<std::size_t>(c.target)]);
    EXPECT_EQ(logged(std::to_string(c.distance)), 1u);
    EXPECT_TRUE(controlsOff());
    ASSERT_TRUE(settle());
    EXPECT_EQ(current(), static_cast<std::size_t>(c.target));
    EXPECT_FLOAT_EQ(x(static_cast<std::size_t>(c.target)), 0.0f);
    // One announcement at start and one per step.
    EXPECT_EQ(raised[0].size(), 1u + static_cast<std::size_t>(std::abs(c.distance)));
    // The slide on the travelled side of the target is the one a step that way came from.
    const std::size_t behind = static_cast<std::size_t>((c.target - (c.distance > 0 ? 1 : -1) + c.count) % c.count);
    // For 5 slides, target 3 and distance -2, behind is (3 + 1 + 5) % 5 = 4, and a backward step
    // leaves that slide on the right at 800. Adding count keeps the dividend from going negative
    // when the target is slide 0.
    EXPECT_FLOAT_EQ(x(behind), c.distance > 0 ? -800.0f : 800.0f);
}

// 4 to 2, 6 to 3 and 2 to 1 are the ties, equally far both ways, and must go forward.
INSTANTIATE_TEST_SUITE_P(Cases, GuiSliderTravel,
                         ::testing::Values(TravelCase{5, 3, -2}, TravelCase{4, 2, 2}, TravelCase{5, 1, 1},
                                           TravelCase{5, 4, -1}, TravelCase{5, 2, 2}, TravelCase{3, 2, -1},
                                           TravelCase{2, 1, 1}, TravelCase{6, 3, 3}),
                         [](const ::testing::TestParamInfo<TravelCase>& i) {
                             // Test names have to be unique and free of punctuation; no two cases
                             // share both count and target.
                             return "Of" + std::to_string(i.param.count) + "To" + std::to_string(i.param.target);
                         });

TEST_F(GuiSliderTest, OnlyTheLastStepOfATravelTakesTheSlideEase) {
    make({800, 800, 800, 800, 800});
    slider->easeSlide = EaseAnim::EaseInQuad;
    startIt();
    slider->ShowGuiSlide(slides[3]);  // back twice: through slide 4
    // Slide 4 goes -800 -> 0 in the first step and 0 -> 800 in the second.
    std::vector<float> xs;
    // Records slide 4 after every frame until the travel is over. The limit of 100 frames ends the
    // test if the carousel never comes to rest.
    while (slider->moving || !controlsOn()) {
        frame(kDt);
        xs.push_back(x(4));
        ASSERT_LT(xs.size(), 100u);
    }
    ASSERT_GE(xs.size(), 4u);
    EXPECT_NEAR(xs[0], -800.0f + 62.5f, 1e-3f);  // linear: 800 * (1/16) / 0.8
    EXPECT_NEAR(xs[1] - xs[0], 62.5f, 1e-3f);
    // The first step ends at 0, so the first value clearly above 0 is the first frame of the
    // second step. The small threshold keeps a rounding error at 0 from being taken for it.
    auto second = std::find_if(xs.begin(), xs.end(), [](float v) { return v > 1e-3f; });
    ASSERT_NE(second, xs.end());
    ASSERT_NE(second, xs.begin());
    EXPECT_NEAR(*(second - 1), 0.0f, 1e-3f);
    // About 4.88, where a linear step would already be at 62.5. The time by which the first step
    // overran is not carried into this one.
    EXPECT_NEAR(*second, 800.0f * 0.078125f * 0.078125f, 1e-3f);  // in-quad at t = 0.0625 / 0.8
    EXPECT_FLOAT_EQ(xs.back(), 800.0f);
}

TEST_F(GuiSliderTest, TheCurrentSlideOrAnyCallDuringAStepChangesNothing) {
    make({800, 800, 800, 800});
    startIt();
    // The target is already current, so the call logs no distance and leaves the controls on.
    slider->ShowGuiSlide(slides[0]);
    EXPECT_TRUE(log.texts().empty());
    EXPECT_TRUE(controlsOn());
    EXPECT_FALSE(slider->moving);

    slider->ShowGuiSlide(slides[2]);
    frames(3, kDt);
    // Drops the line logged by the accepted travel, so an empty log afterwards shows that the
    // three refused calls wrote nothing.
    log.clear();
    slider->ShowGuiSlide(slides[3]);
    slider->ShowNextSlide();
    slider->ShowPrevSlide();
    EXPECT_TRUE(log.texts().empty());
    EXPECT_TRUE(controlsOff());  // still off from the travel under way
    // A direct several-steps call while busy reports completion at once and steps nowhere.
    int completed = 0;
    slider->startRoutine(slider->MoveToNextC(3, [&] { ++completed; }));
    // Checked before another frame runs: a caller waiting for the callback is released even though
    // nothing moved.
    EXPECT_EQ(completed, 1);
    ASSERT_TRUE(settle());
    // The first travel still ends on its own target, so none of the refused calls was queued or
    // redirected it.
    EXPECT_EQ(current(), 2u);
}

TEST_F(GuiSliderTest, ASlideOutsideTheRingIsLoggedAsTheLengthAndIgnored) {
    make({800, 800, 800, 800});
    startIt();
    // Has a rectangle but is never added to slider->slides, so the search of the ring cannot find
    // it.
    engine::GameObject* stray = engine::GameObject::create("Stray");
    stray->addComponent<engine::RectTransform>();
    slider->ShowGuiSlide(stray->addComponent<GuiSlide>());
    slider->ShowGuiSlide(nullptr);
    // Distances in a ring of four run from -1 to 2, so 4 cannot be mistaken for a real travel.
    EXPECT_EQ(logged("4"), 2u);
    EXPECT_FALSE(slider->moving);
    EXPECT_TRUE(controlsOn());
}

TEST_F(GuiSliderTest, AutomaticStepsBeginHalfASecondPlusTheChangeTimeAfterStart) {
    make({800, 800, 800});
    slider->autoScroll = true;
    slider->changeTime = 1.0f;
    startIt();
    // The first step is due at 0.5 + 1.0 = 1.5 s; 23 frames stop just short of it and two more
    // pass it.
    frames(23, kDt);  // 1.4375 s
    EXPECT_FALSE(slider->moving);
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    frames(2, kDt);   // 1.5625 s
    EXPECT_TRUE(slider->moving);
    EXPECT_TRUE(controlsOn());  // automatic steps leave the controls alone
    // n goes up with each finished automatic step, so waiting on it stops at the end of a step
    // rather than in the middle.
    clock.runUntil([&] { return slider->n == 1; }, 5.0f);
    EXPECT_EQ(current(), 1u);
    // The next one comes a change time after the first ended.
    frames(15, kDt);
    // 15 frames are 0.9375 s, still less than the change time of 1 s.
    EXPECT_FALSE(slider->moving);
    clock.runUntil([&] { return slider->n == 3; }, 5.0f);
    EXPECT_EQ(current(), 0u);  // round the ring
    EXPECT_FLOAT_EQ(x(0), 0.0f);
}

TEST_F(GuiSliderTest, OneSlideMakesNoRingShowsNoMarkerAndNeverScrolls) {
    make({800});
    slider->autoScroll = true;
    slider->changeTime = 0.1f;
    startIt();
    EXPECT_EQ(slider->length, 1);
    EXPECT_EQ(slides[0]->Next(), nullptr);
    EXPECT_EQ(slides[0]->Prev(), nullptr);
    EXPECT_FALSE(navis[0]->activeSelf());
    // Not even the start raises an event here, unlike with several slides.
    EXPECT_TRUE(raised[0].empty());
    slider->ShowNextSlide();
    slider->ShowPrevSlide();
    slider->ShowGuiSlide(slides[0]);
    // 2.5 s, well past the 0.6 s at which a first automatic step would be due.
    frames(40, kDt);
    EXPECT_FALSE(slider->moving);
    EXPECT_EQ(slider->n, 0);
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(GuiSliderTest, MissingSlidesAreLeftOutOfTheRing) {
    make({800, 800});
    // An empty handle between the two slides; it must neither count in length nor break the link
    // from slide 0 to slide 1.
    slider->slides.insert(slider->slides.begin() + 1, engine::Handle<GuiSlide>());
    startIt();
    EXPECT_TRUE(log.contains("1 missing slide(s) left out of the ring"));
    EXPECT_EQ(slider->length, 2);
    EXPECT_EQ(slides[0]->Next(), slides[1]);
}

TEST_F(GuiSliderTest, ASlideDestroyedMidStepStopsTheCarouselAndGivesTheControlsBack) {
    make({800, 800, 800});
    startIt();
    slider->ShowNextSlide();
    frames(3, kDt);
    // The step runs from slide 0 to slide 1, so this shows that losing another member of the ring
    // stops it too. slides[2] must not be read after this.
    engine::destroy(slides[2]->gameObject());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(log.contains("a slide was destroyed during a step; the carousel stops"));
    slider->ShowNextSlide();  // refused: the ring is broken
    frame(kDt);
    EXPECT_FALSE(slider->moving);
    EXPECT_TRUE(controlsOn());
}

TEST_F(GuiSliderTest, DeactivatedMidTravelTheControlsComeBackOn) {
    make({800, 800, 800});
    startIt();
    slider->ShowGuiSlide(slides[1]);
    frames(2, kDt);
    EXPECT_TRUE(controlsOff());
    // No frame runs between the two switches or after them, so the controls come back through the
    // deactivation and activation alone, not through a later step.
    slider->gameObject()->setActive(false);
    slider->gameObject()->setActive(true);
    EXPECT_TRUE(controlsOn());
}

TEST_F(GuiSliderTest, ANonPositiveSpeedStepsAtOnceWithAWarning) {
    make({800, 800, 800});
    // A step normally lasts its distance divided by speed, which gives no usable time for 0.
    slider->speed = 0.0f;
    startIt();
    slider->ShowNextSlide();
    frame(kDt);
    EXPECT_TRUE(log.contains("speed is not a positive number"));
    EXPECT_FALSE(slider->moving);
    EXPECT_EQ(current(), 1u);
    EXPECT_FLOAT_EQ(x(1), 0.0f);
}

TEST_F(GuiSliderTest, SetControlActivitySwitchesEveryKindOfControl) {
    make({800, 800});
    // Called without startIt, so the controls must be found even before the carousel has started.
    slider->SetControlActivity(false);
    EXPECT_TRUE(controlsOff());
    slider->SetControlActivity(true);
    EXPECT_TRUE(controlsOn());
}

TEST_F(GuiSliderTest, ASlideWithoutARectangleEndsItsMoveAtOnce) {
    auto* s = engine::GameObject::create("Bare")->addComponent<GuiSlide>();
    EXPECT_EQ(s->SlideRT(), nullptr);
    EXPECT_EQ(s->Width(), 0.0f);
    EXPECT_EQ(s->AnchoredPosition().x, 0.0f);
    EXPECT_EQ(s->GetDistToNext(), 0.0f);
    int done = 0;
    // Asks for a full second, but with no rectangle to move the callback runs inside the call.
    s->Move({100, 0}, EaseAnim::EaseLinear, 1.0f, 0.0f, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST_F(GuiSliderTest, ASlideTakesItsOwnRectangleAndCancelsItsTweenWhenDestroyed) {
    engine::GameObject* go = engine::GameObject::create("Slide");
    auto* rt = go->addComponent<engine::RectTransform>();
    rt->setSizeDelta({300, 100});
    auto* s = go->addComponent<GuiSlide>();
    EXPECT_EQ(s->SlideRT(), rt);
    EXPECT_FLOAT_EQ(s->Width(), 300.0f);
    int done = 0;
    s->Move({100, 50}, EaseAnim::EaseLinear, 0.5f, 0.25f, [&] { ++done; });
    frames(4, kDt);  // inside the delay
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 0.0f);
    // Now 0.5 s in all: 0.25 s of delay and 0.25 s of the 0.5 s move, hence half of (100, 50).
    frames(4, kDt);
    EXPECT_NEAR(rt->anchoredPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, 25.0f, 1e-3f);
    // Destroys only the component, so rt stays valid and can be read below.
    engine::destroyImmediate(s);
    frames(10, kDt);
    // The ten frames outlast the 0.25 s that were left, so a tween still alive would have finished
    // and called back. Cancelling does not count as completing.
    EXPECT_EQ(done, 0);
    EXPECT_NEAR(rt->anchoredPosition().x, 50.0f, 1e-3f);
}

}  // namespace
