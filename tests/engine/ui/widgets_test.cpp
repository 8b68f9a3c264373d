/*
 * Drives the UI components through their setters and their user-gesture calls, then compares the
 * state they report and the notifications their listeners heard. Each test builds its own small
 * object tree, adds the component under test and calls it directly. Gestures such as click, slide
 * and type return whether they were taken and are refused on a widget that is not interactable,
 * while the plain setters still work there. Listeners record into locals, so the order and number
 * of notifications are checked along with the values. The rect tests instead work out positions by
 * hand from anchors, pivot and scale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/ui/ui.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class Widgets : public ::testing::Test {
protected:
    // googletest constructs a new fixture for each test, so no clock state carries over from one
    // test to the next.
    engine::VirtualClock clock;
};

// ---- buttons ----------------------------------------------------------------------------------

TEST_F(Widgets, ButtonClickIsTakenOnlyWhenInteractableAndLive) {
    // The button needs a parent so that being inactive through an ancestor can be tested apart
    // from being inactive itself.
    auto* parent = GameObject::create("Panel");
    auto* go = GameObject::create("Ok", parent);
    auto* button = go->addComponent<engine::Button>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });

    // Each row after the first switches off exactly one of the four conditions, so a failing row
    // points at the condition that was ignored.
    struct Case {
        const char* what;
        bool interactable, enabled, selfActive, parentActive, taken;
    };
    const Case cases[] = {
        {"live", true, true, true, true, true},
        {"not interactable", false, true, true, true, false},
        {"component disabled", true, false, true, true, false},
        {"object inactive", true, true, false, true, false},
        {"parent inactive", true, true, true, false, false},
    };
    for (const auto& c : cases) {
        // All four settings are written on every pass. A row therefore does not depend on what the
        // row before it left behind.
        button->setInteractable(c.interactable);
        button->setEnabled(c.enabled);
        go->setActive(c.selfActive);
        parent->setActive(c.parentActive);
        // Reset per row, because the listener stays attached for the whole loop. The return value
        // and the listener must agree: a refused click calls nobody.
        clicks = 0;
        EXPECT_EQ(button->click(), c.taken) << c.what;
        EXPECT_EQ(clicks, c.taken ? 1 : 0) << c.what;
    }
}

// ---- toggles ----------------------------------------------------------------------------------

TEST_F(Widgets, ToggleFiresOnlyOnRealChanges) {
    auto* toggle = GameObject::create("Sound")->addComponent<engine::Toggle>();
    std::vector<bool> seen;
    toggle->onValueChanged.addListener([&](bool on) { seen.push_back(on); });

    // A new toggle starts on, which is why setting true next counts as no change.
    EXPECT_TRUE(toggle->isOn());
    toggle->setIsOn(true);  // the value it has: nothing
    EXPECT_TRUE(seen.empty());
    // Two equal calls give one notification: the first goes from on to off, the second finds the
    // value already there.
    toggle->setIsOn(false);
    toggle->setIsOn(false);
    EXPECT_EQ(seen, (std::vector<bool>{false}));

    toggle->setIsOnWithoutNotify(true);  // a screen showing the stored setting
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(seen.size(), 1u);

    // The silent set above left the toggle on, so this click turns it off and adds the second
    // false. A click notifies just as setIsOn does.
    EXPECT_TRUE(toggle->click());
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));

    toggle->setInteractable(false);
    EXPECT_FALSE(toggle->click());
    EXPECT_FALSE(toggle->isOn());
    toggle->setIsOn(true);  // code may still change it
    // The whole history is compared: false from the setter, false from the click, true from the
    // last setter. The silent set and the refused click left no entry.
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
}

// ---- sliders ----------------------------------------------------------------------------------

TEST_F(Widgets, SliderKeepsTheValueInRangeAndNotifiesChangesOnly) {
    auto* slider = GameObject::create("Progress")->addComponent<engine::Slider>();
    std::vector<float> seen;
    slider->onValueChanged.addListener([&](float v) { seen.push_back(v); });

    // Four calls give three notifications, because the repeated 0.5 is silent. Listeners receive
    // the clamped value, 1 for 7 and 0 for -3, not the requested one.
    slider->setValue(0.5f);
    slider->setValue(0.5f);
    slider->setValue(7.0f);   // clamped to max 1
    slider->setValue(-3.0f);  // clamped to min 0
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.0f}));

    seen.clear();
    // The maximum is raised first so that the new minimum of 2 stays below it; the default maximum
    // is 1. The value 0 is still in range after this step, so nothing is notified yet.
    slider->setMaxValue(10.0f);
    slider->setMinValue(2.0f);  // the value 0 moves up to the new minimum, and says so
    EXPECT_EQ(slider->value(), 2.0f);
    EXPECT_EQ(seen, (std::vector<float>{2.0f}));
    slider->setValue(4.0f);
    // The range is now 2 to 10, so 4 lies at (4 - 2) / 8 = 0.25. Going back, 0.5 gives 2 + 0.5 * 8
    // = 6.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    slider->setNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 6.0f);

    slider->setValueWithoutNotify(9.0f);
    EXPECT_EQ(slider->value(), 9.0f);
    // The last notification is still the 6 from the normalized setter, which shows that 9 was
    // stored without telling listeners.
    EXPECT_EQ(seen.back(), 6.0f);
}

TEST_F(Widgets, SliderWholeNumbersRoundHalfToEven) {
    auto* slider = GameObject::create("Count")->addComponent<engine::Slider>();
    // Without the wider range every input below would be clamped to the default maximum of 1 and
    // the rounding would not show.
    slider->setMaxValue(10.0f);
    slider->setWholeNumbers(true);
    // The ties 2.5 and 3.5 go to the even neighbours 2 and 4, where rounding half up would give 3
    // and 4. The others go to the nearest whole number, and 12 is held at the maximum.
    const std::pair<float, float> cases[] = {
        {2.5f, 2.0f}, {3.5f, 4.0f}, {3.49f, 3.0f}, {9.6f, 10.0f}, {12.0f, 10.0f}};
    for (auto [in, out] : cases) {
        slider->setValue(in);
        EXPECT_EQ(slider->value(), out) << in;
    }
}

TEST_F(Widgets, SliderOfAnEmptyRangeHasNormalizedZero) {
    auto* slider = GameObject::create("Flat")->addComponent<engine::Slider>();
    // Minimum and maximum are now both 0, so dividing by the range would be 0 / 0. The expected
    // answer is a plain 0; a NaN would fail the comparison, since it equals nothing.
    slider->setMaxValue(0.0f);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(slider->normalizedValue(), 0.0f);
}

TEST_F(Widgets, SlideIsAUserGestureAndNeedsAnInteractableSlider) {
    auto* slider = GameObject::create("Volume")->addComponent<engine::Slider>();
    // On the default range of 0 to 1 a value and a normalized position are the same number, so
    // this test does not settle which of the two slide takes.
    EXPECT_TRUE(slider->slide(0.75f));
    EXPECT_EQ(slider->value(), 0.75f);
    slider->setInteractable(false);
    // A refused slide must leave the old value in place as well as return false.
    EXPECT_FALSE(slider->slide(0.25f));
    EXPECT_EQ(slider->value(), 0.75f);
}

// ---- input fields -----------------------------------------------------------------------------

TEST_F(Widgets, InputFieldNotifiesChangedTextAndKeepsItsLabelsInStep) {
    auto* go = GameObject::create("Mobile");
    auto* input = go->addComponent<engine::InputField>();
    auto* label = GameObject::create("Text", go)->addComponent<engine::Text>();
    auto* hint = GameObject::create("Placeholder", go)->addComponent<engine::Text>();
    hint->setText("Enter mobile");
    // The field does not find its labels by the children's names here; both are handed to it.
    input->setTextComponent(label);
    input->setPlaceholder(hint);
    // The field is empty at this point, so the placeholder shows. Showing and hiding is done
    // through the component's enabled flag, not by deactivating its object.
    EXPECT_TRUE(hint->enabled());

    std::vector<std::string> seen;
    input->onValueChanged.addListener([&](std::string t) { seen.push_back(std::move(t)); });
    input->setText("98765");
    input->setText("98765");
    EXPECT_EQ(seen, (std::vector<std::string>{"98765"}));
    EXPECT_EQ(label->text(), "98765");
    EXPECT_FALSE(hint->enabled());

    // Skipping the notification must not skip the labels: the text label is emptied and the
    // placeholder returns, while the listener's count stays at 1.
    input->setTextWithoutNotify("");
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(hint->enabled());
}

TEST_F(Widgets, PasswordFieldMasksOnlyWhatItShows) {
    auto* go = GameObject::create("Password");
    auto* input = go->addComponent<engine::InputField>();
    auto* label = GameObject::create("Text", go)->addComponent<engine::Text>();
    input->setTextComponent(label);
    input->setContentType(engine::InputField::ContentType::Password);
    // The two escaped bytes are one UTF-8 character. The second escape ends at the t because t is
    // not a hex digit; a letter from a to f there would be read as part of it.
    input->setText("s3cr\xC3\xA9t");  // 6 characters, 7 bytes

    // The mask exists only in what is displayed, and text() keeps the real value. It has one star
    // per character, so six here; counting bytes would give seven.
    EXPECT_EQ(input->text(), "s3cr\xC3\xA9t");
    EXPECT_EQ(input->displayText(), "******");
    EXPECT_EQ(label->text(), "******");

    // Changing the content type must refresh the label by itself, with no new setText call.
    input->setContentType(engine::InputField::ContentType::Standard);
    EXPECT_EQ(label->text(), "s3cr\xC3\xA9t");
}

TEST_F(Widgets, TypingKeepsOnlyWhatTheContentTypeAllows) {
    using CT = engine::InputField::ContentType;
    auto* input = GameObject::create("Amount")->addComponent<engine::InputField>();
    struct Case {
        CT type;
        const char* typed;
        const char* kept;
    };
    // An integer keeps its leading minus and drops the later one, so -12a3-4 becomes -1234. A
    // decimal keeps its first point, so 1.2.5x becomes 1.25. A pin takes digits without any minus,
    // and alphanumeric drops the space and the underscore.
    const Case cases[] = {
        {CT::Standard, "any text 12", "any text 12"}, {CT::IntegerNumber, "-12a3-4", "-1234"},
        {CT::DecimalNumber, "1.2.5x", "1.25"},        {CT::Pin, "12-34", "1234"},
        {CT::Alphanumeric, "ab c_1", "abc1"},         {CT::Password, "pa ss", "pa ss"},
    };
    for (const auto& c : cases) {
        input->setContentType(c.type);
        // Typing counts as taken even when some characters are dropped. One field serves all rows,
        // so the check below also shows that typed text replaces the previous text instead of
        // being appended.
        EXPECT_TRUE(input->type(c.typed));
        EXPECT_EQ(input->text(), c.kept) << c.typed;
    }
    // Code sets the text as it is.
    input->setContentType(CT::IntegerNumber);
    input->setText("abc");
    EXPECT_EQ(input->text(), "abc");

    input->setInteractable(false);
    EXPECT_FALSE(input->type("5"));
    EXPECT_EQ(input->text(), "abc");
}

// ---- rect transforms --------------------------------------------------------------------------

TEST_F(Widgets, RectTransformPlacesAChildByAnchorsAndPivot) {
    auto* canvasGo = GameObject::create("Canvas");
    auto* canvas = canvasGo->addComponent<engine::RectTransform>();
    canvas->setSizeDelta({800, 600});
    // Adding a RectTransform makes it the object's transform, so the object has one transform and
    // not two.
    EXPECT_EQ(canvasGo->transform(), canvas);

    auto* panelGo = GameObject::create("Panel", canvasGo);
    auto* panel = panelGo->addComponent<engine::RectTransform>();
    panel->setSizeDelta({200, 100});
    // Anchored to the parent's top-right corner, pivot at its own top-right.
    panel->setAnchorMin({1, 1});
    panel->setAnchorMax({1, 1});
    panel->setPivot({1, 1});
    // The canvas is centred on its own origin, so its top-right corner is at (400, 300). The
    // offset of (-10, -20) puts the panel's pivot at (390, 280), which is its local position.
    panel->setAnchoredPosition({-10, -20});

    EXPECT_EQ(panel->localPosition(), Vector3(390, 280, 0));
    // The pivot is the panel's top-right corner, so the rectangle reaches 200 left and 100 down:
    // 390 - 200 = 190 and 280 - 100 = 180. The canvas sits at the world origin, so local and world
    // numbers match.
    auto corners = panel->worldCorners();
    EXPECT_EQ(corners[0], Vector3(190, 180, 0));  // bottom-left
    EXPECT_EQ(corners[1], Vector3(190, 280, 0));  // top-left
    EXPECT_EQ(corners[2], Vector3(390, 280, 0));  // top-right
    EXPECT_EQ(corners[3], Vector3(390, 180, 0));  // bottom-right

    // Moving the transform moves the element: the anchored position follows.
    panel->setLocalPosition({0, 0, 0});
    // The anchor point is still (400, 300), so a local position of 0 lies (-400, -300) away from
    // it.
    EXPECT_EQ(panel->anchoredPosition(), Vector2(-400, -300));
    // Changing the pivot keeps the anchored position.
    panel->setPivot({0.5f, 0.5f});
    EXPECT_EQ(panel->anchoredPosition(), Vector2(-400, -300));
}

TEST_F(Widgets, StretchedRectTakesItsSizeFromTheParent) {
    auto* root = GameObject::create("Canvas")->addComponent<engine::RectTransform>();
    root->setSizeDelta({1000, 500});
    auto* bar = GameObject::create("Bar", root->gameObject())->addComponent<engine::RectTransform>();
    bar->setAnchorMin({0, 0});
    bar->setAnchorMax({1, 0});
    bar->setSizeDelta({-20, 40});
    // The size delta is added to the span between the anchors. Horizontally that is the full
    // parent width, 1000 - 20 = 980; vertically both anchors are at 0, so the height is just 40.
    EXPECT_EQ(bar->rect().size(), Vector2(980, 40));
    bar->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 500);
    EXPECT_EQ(bar->rect().width, 500.0f);
    // The setter solves for the delta and leaves the anchors alone: 500 wanted minus the 1000
    // spanned gives -500.
    EXPECT_EQ(bar->sizeDelta().x, -500.0f);
}

TEST_F(Widgets, ScaledRectCornersAndScreenPoints) {
    auto* canvas = GameObject::create("Canvas")->addComponent<engine::RectTransform>();
    canvas->setSizeDelta({100, 100});
    canvas->setLocalPosition({50, 50, 0});
    auto* area = GameObject::create("Andar", canvas->gameObject())->addComponent<engine::RectTransform>();
    area->setSizeDelta({20, 10});
    area->setLocalScale({2, 2, 1});

    auto corners = area->worldCorners();
    // The area is centred on the canvas at world (50, 50). Scaling doubles its half size from (10,
    // 5) to (20, 10), so the corners are (30, 40) and (70, 60).
    EXPECT_EQ(corners[0], Vector3(30, 40, 0));
    EXPECT_EQ(corners[2], Vector3(70, 60, 0));

    Vector2 local;
    ASSERT_TRUE(engine::RectTransformUtility::screenPointToLocalPointInRectangle(area, {60, 55}, local));
    // The local point is the offset from the pivot with the scale divided out: (60 - 50) / 2 = 5
    // and (55 - 50) / 2 = 2.5.
    EXPECT_EQ(local, Vector2(5, 2.5f));
    // The scaled right edge is at 70, so 69 is inside and 71 is outside.
    EXPECT_TRUE(engine::RectTransformUtility::rectangleContainsScreenPoint(area, {69, 59}));
    EXPECT_FALSE(engine::RectTransformUtility::rectangleContainsScreenPoint(area, {71, 50}));

    // Turned edge-on to the view, the rectangle has no point under the screen.
    area->setLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(engine::RectTransformUtility::screenPointToLocalPointInRectangle(area, {50, 50}, local));
}

// ---- the rest ---------------------------------------------------------------------------------

TEST_F(Widgets, ScrollRectKeepsNormalizedPositionsInRange) {
    auto* scroll = GameObject::create("Scroll")->addComponent<engine::ScrollRect>();
    std::vector<Vector2> seen;
    scroll->onValueChanged.addListener([&](Vector2 p) { seen.push_back(p); });
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // starts at the top
    scroll->setVerticalNormalizedPosition(0.0f);
    scroll->setVerticalNormalizedPosition(0.0f);
    scroll->setHorizontalNormalizedPosition(3.0f);
    EXPECT_EQ(scroll->normalizedPosition(), Vector2(1, 0));
    // Moving the vertical position from 1 to 0 notifies and repeating it does not. The horizontal
    // 3 is clamped to 1, a real change, which makes the second notification.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Widgets, GridConstraintCountIsAtLeastOne) {
    auto* grid = GameObject::create("Grid")->addComponent<engine::GridLayoutGroup>();
    grid->setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->setConstraintCount(6);
    EXPECT_EQ(grid->constraintCount(), 6);
    // Zero is raised to 1; it is neither refused, which would leave the 6, nor stored.
    grid->setConstraintCount(0);
    EXPECT_EQ(grid->constraintCount(), 1);
}

TEST_F(Widgets, AnimatorRecordsTheStateItPlays) {
    engine::LogCapture log;
    auto* go = GameObject::create("Refresh");
    auto* animator = go->addComponent<engine::Animator>();
    EXPECT_EQ(animator->currentState(), "");
    animator->play("Refreshwallet");
    // Playing the current state again counts as another play, unlike the value setters of the
    // other widgets, which ignore a repeat.
    animator->play("Refreshwallet");
    EXPECT_EQ(animator->currentState(), "Refreshwallet");
    EXPECT_EQ(animator->playCount(), 2);

    go->setActive(false);
    // On an inactive object play changes nothing and leaves a log message, which the capture
    // opened at the start of the test picks up.
    animator->play("Other");
    EXPECT_EQ(animator->currentState(), "Refreshwallet");
    EXPECT_TRUE(log.contains("inactive"));
}

TEST_F(Widgets, ImageFillAmountStaysWithinZeroAndOne) {
    auto* image = GameObject::create("Bar")->addComponent<engine::Image>();
    EXPECT_EQ(image->fillAmount(), 1.0f);
    // Out-of-range amounts are pulled to the nearest end: 1.5 becomes 1 and -0.1 becomes 0.
    image->setFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->setFillAmount(-0.1f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    image->setAlpha(0.25f);
    // Setting the alpha must leave the other three channels at their initial white.
    EXPECT_EQ(image->color(), engine::Color(1, 1, 1, 0.25f));
}

TEST_F(Widgets, GraphicFindsItsCanvasAndRect) {
    auto* root = GameObject::create("Canvas");
    root->addComponent<engine::RectTransform>();
    auto* outer = root->addComponent<engine::Canvas>();
    auto* inner = GameObject::create("Popup", root);
    inner->addComponent<engine::RectTransform>();
    // Two nested canvases are needed to tell the nearest canvas from the root one; with a single
    // canvas both lookups would give the same answer.
    auto* innerCanvas = inner->addComponent<engine::Canvas>();
    auto* labelGo = GameObject::create("Title", inner);
    auto* label = labelGo->addComponent<engine::Text>();
    EXPECT_EQ(label->rectTransform(), nullptr);  // still a plain transform
    labelGo->addComponent<engine::RectTransform>();
    // The rect must be found although it was added after the label and after a lookup that
    // returned null, so that null must not be remembered.
    EXPECT_NE(label->rectTransform(), nullptr);
    EXPECT_EQ(label->canvas(), innerCanvas);
    EXPECT_EQ(innerCanvas->rootCanvas(), outer);
}

}  // namespace
