// The pay-table window: its pages stepped with wrap and clamp, a picture per pay line in the order of
// the lines' names, each picture's cells, and the symbol pay panel's rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "engine/ui/widget_builders.h"
#include "slot/engine/machine.h"
#include "slot/engine/pay_lines.h"
#include "slot/engine/pay_table_window.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_player.h"
#include "tests/support/store_fixture.h"

namespace {

using namespace Spinwell;
namespace w = engine::widgets;

// SetUp builds just the window with its three tab panels. Tests that need pay lines call
// slotWithLines first, and until then slot_ is null and the window has no picture template or
// grid.
class PayTableWindow : public ::testing::Test {
protected:
    engine::VirtualClock clock_;
    testsupport::ScopedDeviceStore store_;
    SlotController* slot_ = nullptr;
    PayTableController* window_ = nullptr;
    std::vector<engine::GameObject*> tabs_;

    void SetUp() override {
        auto* root = w::canvas("Window");
        window_ = root->addComponent<PayTableController>();
        for (int i = 0; i < 3; ++i) {
            tabs_.push_back(w::panel("Tab" + std::to_string(i), root));
            window_->tabs.emplace_back(tabs_.back());
        }
    }

    // Returns -1 when no page is active and -2 when several are, so comparing the result with one
    // index also proves that the other pages are hidden. With pages 0 and 2 active, shown becomes
    // 0 and the loop returns -2 at i = 2.
    int shownTab() const {
        int shown = -1;
        for (std::size_t i = 0; i < tabs_.size(); ++i)
            if (tabs_[i]->activeSelf()) {
                if (shown != -1) return -2;  // more than one
                shown = static_cast<int>(i);
            }
        return shown;
    }

    // The default machine's five reels of three probes, and lines of the given probe rows.
    void slotWithLines(const std::vector<std::vector<int>>& paths) {
        // The wallet is stored before the player component exists and before the first frame, so
        // the player starts from a known 1000 coins.
        store_.store().setString("wallet", "1000");
        std::string error;
        auto m = LoadMachineFile(std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/default_machine.json", &error);
        ASSERT_TRUE(m) << error;
        auto* go = engine::GameObject::create("Slot");
        go->addComponent<SlotPlayer>();
        slot_ = go->addComponent<SlotController>();
        slot_->machine = *m;
        // The reels come before the lines because each ray caster entry takes its reel from
        // slotGroupsBeh[r]. A path may therefore name at most five rows.
        for (int r = 0; r < 5; ++r)
            slot_->slotGroupsBeh.emplace_back(engine::GameObject::create("Reel" + std::to_string(r + 1), go)->addComponent<SlotGroupBehavior>());
        for (std::size_t k = 0; k < paths.size(); ++k) {
            auto* line = engine::GameObject::create("Line " + std::to_string(k + 1), go)->addComponent<LineBehavior>();
            line->number = static_cast<int>(k) + 1;
            line->lineInfoColor = engine::Color(static_cast<float>(k + 1) / 100.0f, 0.0f, 0.0f, 1.0f);
            for (std::size_t r = 0; r < paths[k].size(); ++r) line->rayCasters.push_back({slot_->slotGroupsBeh[r], paths[k][r]});
        }
        clock_.step();
        // The picture template: a row template and a cell template of its own.
        auto* picture = w::object("Picture", window_->gameObject());
        auto* helper = picture->addComponent<PayLineHelper>();
        auto* row = w::object("Row", picture);
        auto* cell = w::image("Cell", picture);
        // pictures() passes over inactive direct children, so neither the row template nor the
        // cell template beside it can be counted as a row of a picture.
        row->setActive(false);
        cell->gameObject()->setActive(false);
        helper->Line = row->getComponent<engine::RectTransform>();
        helper->imagePanel = cell;
        // The template hangs under the window and not under the grid, which keeps it out of the
        // pictures that pictures() reads.
        picture->setActive(false);
        window_->payLineHelperTemplate = helper;
        window_->payLinesGridParent = w::object("Grid", window_->gameObject())->getComponent<engine::RectTransform>();
    }

    // Each picture's cells as colours: rows of cells, active children only.
    std::vector<std::vector<std::vector<engine::Color>>> pictures() const {
        std::vector<std::vector<std::vector<engine::Color>>> out;
        const engine::Transform* grid = window_->payLinesGridParent.get();
        for (int p = 0; p < grid->childCount(); ++p) {
            std::vector<std::vector<engine::Color>> rows;
            const engine::Transform* pic = grid->getChild(p);
            for (int r = 0; r < pic->childCount(); ++r) {
                const engine::Transform* row = pic->getChild(r);
                // The active check is made on rows. The cells of an active row are all read, and
                // each of them must carry an Image.
                if (!row->gameObject()->activeSelf()) continue;
                std::vector<engine::Color> cells;
                for (int c = 0; c < row->childCount(); ++c)
                    cells.push_back(row->getChild(c)->gameObject()->getComponent<engine::Image>()->color());
                rows.push_back(std::move(cells));
            }
            out.push_back(std::move(rows));
        }
        return out;
    }
};

// The clicks step from currTabIndex, so the test sets it beside the page shown. From 2 the next
// step would be 3, which wraps to 0, and then comes 1.
TEST_F(PayTableWindow, TabsWrapAtBothEnds) {
    window_->currTabIndex = 2;
    window_->SetActiveTab(2);
    EXPECT_EQ(shownTab(), 2);
    window_->NextTab_Click();
    EXPECT_EQ(shownTab(), 0);
    window_->NextTab_Click();
    EXPECT_EQ(shownTab(), 1);
    // The index moves to 0 while page 1 is still showing. Stepping back from the index wraps to 2,
    // whereas stepping back from the visible page would give 0.
    window_->currTabIndex = 0;
    window_->PrevTab_Click();
    EXPECT_EQ(shownTab(), 2);
    EXPECT_EQ(window_->currTabIndex, 2);
}

// Showing a page clamps the index for display, 7 to page 2 and -3 to page 0, but leaves the stored
// 7 alone. The next step works on that raw value: 7 + 1 = 8, and 8 modulo 3 is 2. A stored clamp
// would have stepped from 2 to 0.
TEST_F(PayTableWindow, AnIndexBeyondThePagesShowsTheLastAndStaysUntilTheNextStep) {
    window_->SetActiveTab(7);
    EXPECT_EQ(shownTab(), 2);
    window_->currTabIndex = 7;
    window_->SetActiveTab(7);
    EXPECT_EQ(window_->currTabIndex, 7);
    window_->NextTab_Click();  // 8 wraps to page 2
    EXPECT_EQ(window_->currTabIndex, 2);
    EXPECT_EQ(shownTab(), 2);
    window_->SetActiveTab(-3);
    EXPECT_EQ(shownTab(), 0);
}

TEST_F(PayTableWindow, PicturesFollowTheLinesNamesAsText) {
    // All twelve paths are the same, so the colour is what tells the pictures apart.
    std::vector<std::vector<int>> paths(12, std::vector<int>{0, 0, 0, 0, 0});
    slotWithLines(paths);
    window_->RefreshWindow();
    const auto pics = pictures();
    ASSERT_EQ(pics.size(), 12u);
    const std::vector<int> order = {1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9};
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(pics[i][0][0].r, static_cast<float>(order[i]) / 100.0f) << i;
    EXPECT_EQ(shownTab(), 0);  // the window opens on its current page
}

TEST_F(PayTableWindow, APictureHasTheLineColourOnItsPath) {
    slotWithLines({{0, 1, 2, 1, 0}});
    window_->CreatePayLinesInfo();
    const auto pics = pictures();
    ASSERT_EQ(pics.size(), 1u);
    ASSERT_EQ(pics[0].size(), 3u);
    const engine::Color on(0.01f, 0.0f, 0.0f, 1.0f), off(0.0f, 0.0f, 1.0f, 1.0f);
    // Outer index is the probe row and inner index the reel. The path 0, 1, 2, 1, 0 lights reels 0
    // and 4 in row 0, reels 1 and 3 in row 1, and reel 2 in row 2.
    const std::vector<std::vector<bool>> expected = {
        {true, false, false, false, true}, {false, true, false, true, false}, {false, false, true, false, false}};
    for (std::size_t r = 0; r < 3; ++r) {
        ASSERT_EQ(pics[0][r].size(), 5u);
        for (std::size_t c = 0; c < 5; ++c) EXPECT_EQ(pics[0][r][c], expected[r][c] ? on : off) << r << "," << c;
    }
}

// The lookup wants a run of exactly the asked length from the first reel. The third row holds four
// of A but starts with 2, so asking for four must give 20 and not 99.
TEST(PaytableSymbs, RowsForFiveFourAndThreeOfASymbol) {
    const int A = 3;
    const std::vector<PayLine> table = {
        PayLine({A, A, A, -1, -1}, 5, 0),
        PayLine({A, A, A, A, -1}, 20, 0),
        PayLine({2, A, A, A, A}, 99, 0),  // another symbol first: not A's
    };
    EXPECT_FALSE(CreatePaytableSymbs::GetPayLineForIndex(table, A, 5, 5));
    EXPECT_EQ(CreatePaytableSymbs::GetPayLineForIndex(table, A, 4, 5)->pay, 20);
    EXPECT_EQ(CreatePaytableSymbs::GetPayLineForIndex(table, A, 3, 5)->pay, 5);
    // A row of five does not answer for four or three, although it contains runs of those lengths.
    const std::vector<PayLine> five = {PayLine({A, A, A, A, A}, 100, 0)};
    EXPECT_EQ(CreatePaytableSymbs::GetPayLineForIndex(five, A, 5, 5)->pay, 100);
    EXPECT_FALSE(CreatePaytableSymbs::GetPayLineForIndex(five, A, 4, 5));
    EXPECT_FALSE(CreatePaytableSymbs::GetPayLineForIndex(five, A, 3, 5));
    engine::LogCapture log;
    EXPECT_FALSE(CreatePaytableSymbs::GetPayLineForIndex({}, A, 3, 5));
    EXPECT_TRUE(log.contains("slot controller paylines array is empty"));
    // Two cells cannot hold three of a symbol, so the answer is false with no read past the end of
    // the row.
    const std::vector<int> shortRow = {A, A};
    EXPECT_FALSE(CreatePaytableSymbs::IsArrayWithIndexes(shortRow, A, 3));
}

// Sprites are checked before the template. The first Create stops at the empty sprite array, and
// adding one sprite lets the second Create get as far as the template check.
TEST(PaytableSymbs, TheBuildStopsOnMissingPiecesWithItsLogLine) {
    engine::VirtualClock clock;
    engine::LogCapture log;
    auto* builder = engine::GameObject::create("Symbols")->addComponent<CreatePaytableSymbs>();
    builder->Create();
    EXPECT_TRUE(log.contains("sprite array is empty"));
    builder->sprites.push_back(engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(4, 4)));
    builder->Create();
    EXPECT_TRUE(log.contains("template - failed"));
}

}  // namespace
