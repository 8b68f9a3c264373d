// The fill indicators: clamping and change reports, the ten-segment bar and the two-piece bar.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "slot/toolkit/p_slider.h"

namespace {

using namespace Spinwell;

// The reports of every slider made through make() go to one list, so a test that uses several
// sliders clears it in between.
class SliderTest : public ::testing::Test {
protected:
    engine::VirtualClock clock;
    std::vector<float> reports;

    template <class T>
    T* make() {
        T* s = engine::GameObject::create("Slider")->addComponent<T>();
        s->OnValueChanged.addListener([this](float v) { reports.push_back(v); });
        return s;
    }
    static engine::Image* image(const char* name, engine::Vector2 size = {100, 10}) {
        engine::GameObject* go = engine::GameObject::create(name);
        go->addComponent<engine::RectTransform>()->setSizeDelta(size);
        return go->addComponent<engine::Image>();
    }
};

// The comparison is made after clamping: the second 1.7 becomes 1 again and is not reported. A
// fresh slider stands at 0, so -0.2 changes nothing either. Steps of 0.25 are exact in binary,
// which lets the reports be compared for equality.
TEST_F(SliderTest, SetFillAmountClampsAndReportsOnlyChanges) {
    PSlider* s = make<PSlider>();
    s->SetFillAmount(1.7f);
    EXPECT_EQ(s->FillAmount(), 1.0f);
    s->SetFillAmount(1.7f);
    EXPECT_EQ(reports, std::vector<float>{1.0f});

    reports.clear();
    PSlider* z = make<PSlider>();
    z->SetFillAmount(-0.2f);
    EXPECT_EQ(z->FillAmount(), 0.0f);
    EXPECT_TRUE(reports.empty());

    for (int i = 0; i < 4; ++i) z->AddAmount(0.25f);
    EXPECT_EQ(z->FillAmount(), 1.0f);
    EXPECT_EQ(reports, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    reports.clear();
    z->SetValueWithoutNotify(-3.0f);
    EXPECT_EQ(z->FillAmount(), 0.0f);
    EXPECT_TRUE(reports.empty());
    // Writing the field directly passes by the clamp, and OnValidate brings the value back into
    // range.
    z->fillAmount = 4.0f;
    z->OnValidate();
    EXPECT_EQ(z->FillAmount(), 1.0f);
}

TEST_F(SliderTest, TheSimpleSliderFillsItsImageEachFrame) {
    SimpleSlider* s = make<SimpleSlider>();
    s->fillImage = image("Fill");
    s->SetFillAmount(0.3f);
    clock.step();
    EXPECT_FLOAT_EQ(s->fillImage->fillAmount(), 0.3f);
}

TEST_F(SliderTest, TheSegmentBarLightsWholeTenths) {
    ProgressBarSlider* s = make<ProgressBarSlider>();
    // Segment 5 is left empty, so the bar must skip missing segments without shifting the ones
    // after it.
    for (int i = 0; i < 10; ++i) s->full.emplace_back(i == 5 ? nullptr : image("Segment"));
    struct Row {
        float fill;
        int lit;
    };
    // The number of lit segments is rounded down: 0.35 gives 3 and 0.09 gives 0. The full bar
    // comes before the lower values, so the test also sees segments being switched off again.
    for (Row row : {Row{0.35f, 3}, Row{1.0f, 10}, Row{0.09f, 0}, Row{0.5f, 5}}) {
        s->SetFillAmount(row.fill);
        clock.step();
        EXPECT_EQ(s->fullCount, row.lit) << row.fill;
        for (int i = 0; i < 10; ++i) {
            if (i == 5) continue;
            EXPECT_EQ(s->full[static_cast<std::size_t>(i)]->enabled(), i < row.lit) << row.fill << " segment " << i;
        }
    }
}

TEST_F(SliderTest, TheTwoPieceBarSplitsTheFillAndShowsItsPointerInRange) {
    ProgressSlider* s = make<ProgressSlider>();
    s->left = image("Left", {200, 10});
    s->right = image("Right", {200, 10});
    engine::GameObject* pointer = engine::GameObject::create("Pointer");
    s->pointer = pointer->addComponent<engine::RectTransform>();
    // The component was already enabled when it was added, before left and right were assigned. It
    // has to be enabled again to look up their rectangles.
    s->setEnabled(false);
    s->setEnabled(true);  // finds the two rectangles
    ASSERT_TRUE(s->rtL);
    ASSERT_TRUE(s->rtR);
    s->rtL->setAnchoredPosition({10, 0});
    s->rtR->setAnchoredPosition({0, 7});
    s->SetFillAmount(0.5f);
    clock.step();
    // The two pieces add up to the slider's fill, 0.05 + 0.45 = 0.5.
    EXPECT_FLOAT_EQ(s->left->fillAmount(), 0.05f);
    EXPECT_FLOAT_EQ(s->right->fillAmount(), 0.45f);
    // The right piece is placed from the left one's x, shifted by the unfilled share of the 200
    // width: 10 - 100 = -90. Its own y is kept.
    EXPECT_FLOAT_EQ(s->rtR->anchoredPosition().x, 10.0f + (0.5f - 1.0f) * 200.0f);
    EXPECT_FLOAT_EQ(s->rtR->anchoredPosition().y, 7.0f);
    EXPECT_TRUE(pointer->activeSelf());
    // The fill stays at 0.5, so raising the lower bound above it is enough to hide the pointer on
    // the next frame.
    s->minPointerAmount = 0.6f;
    clock.step();
    EXPECT_FALSE(pointer->activeSelf());

    // OnValidate limits leftSize to 1 and raises a maximum that lies below the minimum up to it,
    // here 0.3 to 0.8, so the range cannot be inverted.
    s->leftSize = 2.0f;
    s->minPointerAmount = 0.8f;
    s->maxPointerAmount = 0.3f;
    s->OnValidate();
    EXPECT_EQ(s->leftSize, 1.0f);
    EXPECT_EQ(s->maxPointerAmount, 0.8f);
}

// Without the left piece the update leaves the right one alone, so its image keeps a full fill
// although the slider stands at 0.5.
TEST_F(SliderTest, TheTwoPieceBarWithoutItsLeftPieceDoesNothing) {
    ProgressSlider* s = make<ProgressSlider>();
    s->right = image("Right");
    s->SetFillAmount(0.5f);
    clock.step();
    EXPECT_FLOAT_EQ(s->right->fillAmount(), 1.0f);
}

}  // namespace
