// The pay-line display: lines built from the scene or every possible path, the selection following the
// control panel and the line buttons, the burn and flash timings on the virtual clock, the win label,
// and the three renderers' drawings of known lines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/virtual_clock.h"
#include "engine/render/line_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/widget_builders.h"
#include "slot/engine/line_combos.h"
#include "slot/engine/line_renderers.h"
#include "slot/engine/machine.h"
#include "slot/engine/pay_lines.h"
#include "slot/engine/pay_table_window.h"
#include "slot/engine/slot_controller.h"
#include "slot/engine/slot_player.h"
#include "tests/support/store_fixture.h"

namespace {

using namespace Spinwell;
using engine::Vector3;

// A failed load is recorded by EXPECT_TRUE, which does not stop the test, so the caller goes on
// with an empty SlotMachineData.
SlotMachineData loadMachine(const char* file) {
    std::string error;
    auto m = LoadMachineFile(std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/" + file, &error);
    EXPECT_TRUE(m) << error;
    return m ? *m : SlotMachineData{};
}

// Compares axis by axis, not by distance, and strictly: a difference of exactly eps already counts
// as apart.
bool near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// Each test calls build() with its options, then drives the display through the panel (controls_),
// a line button or the line itself, and moves time only through clock_. Lines are named here by
// their number, which starts at 1.
class PayLines : public ::testing::Test {
protected:
    // One step is 0.01 s of game time, so the tolerances below can be read in frames: 0.021 allows
    // two frames, 0.03 three.
    engine::VirtualClock clock_{1.0f / 100.0f};
    testsupport::ScopedDeviceStore store_;
    // Null until build() sets them. They point at components in the tree under root_, and the
    // fixture does not delete them.
    SlotController* slot_ = nullptr;
    SlotControls* controls_ = nullptr;
    LinesController* display_ = nullptr;
    engine::GameObject* root_ = nullptr;

    // Kept an aggregate so that a test names only what differs: build({.all = true}) leaves the
    // other defaults as they are.
    struct Options {
        const char* machine = "default_machine.json";
        bool all = false;
        bool buttons = true;
        bool renderer = true;
        bool icons = false;  // a picture per symbol, named after it
    };

    // Wires the whole slot first and steps the clock once at the end. Tests read the display's
    // lines and the selection straight after this call, so each reference and each scene line must
    // be in place before that step.
    void build(Options o) {
        store_.store().setString("wallet", "1000");
        SlotMachineData m = loadMachine(o.machine);
        root_ = engine::GameObject::create("Slot");
        root_->addComponent<SlotPlayer>();
        controls_ = root_->addComponent<SlotControls>();
        auto* wc = root_->addComponent<WinController>();
        slot_ = root_->addComponent<SlotController>();
        slot_->machine = m;
        slot_->controls = controls_;
        slot_->winController = wc;
        for (int r = 0; r < m.ReelsCount(); ++r) {
            auto* reel = engine::GameObject::create("Reel" + std::to_string(r + 1), root_);
            // Centres five reels on x = 0 with a gap of 3.6: reel 0 stands at -7.2, reel 2 at 0
            // and reel 4 at 7.2.
            reel->transform()->setLocalPosition({(static_cast<float>(r) - 2.0f) * 3.6f, 0.0f, 0.0f});
            auto* beh = reel->addComponent<SlotGroupBehavior>();
            beh->MakeDefaultRaycasters(m.rows, 30);
            slot_->slotGroupsBeh.emplace_back(beh);
        }
        auto* lines = engine::GameObject::create("Lines", root_);
        display_ = lines->addComponent<LinesController>();
        display_->slot = slot_;
        display_->controls = controls_;
        display_->createAllPossibleLines = o.all;
        if (o.renderer) {
            // The template gets its components while active and is switched off afterwards; the
            // lines draw with copies of it, never with this object.
            auto* templ = engine::GameObject::create("SolidTemplate", root_);
            templ->addComponent<engine::LineRenderer>();
            display_->slotLineRendererTemplate = templ->addComponent<SolidLineRenderer>();
            templ->setActive(false);
        }
        // Made last line first: the display must order them by number itself.
        for (std::size_t k = m.lines.size(); k-- > 0;) {
            // k is tested before it is decremented, so with 20 lines the body sees 19 down to 0
            // and the unsigned counter does not wrap inside the loop.
            auto* go = engine::GameObject::create("Line " + std::to_string(k + 1), lines);
            auto* line = go->addComponent<LineBehavior>();
            line->number = static_cast<int>(k) + 1;
            for (std::size_t r = 0; r < m.lines[k].rows.size(); ++r)
                line->rayCasters.push_back({slot_->slotGroupsBeh[r], m.lines[k].rows[r]});
            if (o.buttons) {
                auto* b = engine::GameObject::create("Button", go);
                b->addComponent<engine::SpriteRenderer>();
                b->addComponent<LineButtonBehavior>();
            }
        }
        slot_->linesController = display_;
        if (o.icons)
            for (const auto& sym : m.symbols) {
                // Icons are added in symbol order, so an index into the slot's icons is also the
                // symbol's index in the machine; the pay-table panel test relies on this.
                SlotIcon icon;
                icon.iconSprite = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(4, 4));
                icon.iconSprite->name = sym.name;
                slot_->slotIcons.push_back(icon);
            }
        clock_.step();
    }

    // Turns the line number, which starts at 1, into the display's index, which starts at 0.
    LineBehavior* line(int number) { return display_->Line(number - 1); }
    // Returns line numbers in ascending order, so a test can compare the whole selection with a
    // literal list and catch gaps as well as wrong counts.
    std::vector<int> selected() {
        std::vector<int> out;
        for (int i = 1; i <= display_->LinesCount(); ++i)
            if (line(i)->IsSelected()) out.push_back(i);
        return out;
    }
    // Goes in through the button's own pointer handler, so the path from button to panel to
    // selection is exercised. The line needs a button: do not use it after build({.buttons =
    // false}).
    void press(int number) {
        TouchPadEventArgs e;
        line(number)->LineButton()->PointerDown(e);
    }
    // Gives null when the line has no renderer or one of another kind; shown() then reports the
    // line as hidden.
    SolidLineRenderer* solid(int number) { return dynamic_cast<SolidLineRenderer*>(line(number)->sLR.get()); }
    // Looks at the first stroke only, which is enough here because the template has a single one.
    bool shown(int number) {
        auto* r = solid(number);
        return r && !r->rend.empty() && r->rend.front()->enabled();
    }
};

TEST(LineCombos, LastReelChangesFastestAndEmptyReelsHoldZero) {
    // Three choices on five reels give 3^5 = 243 paths. The index reads like a base-3 number with
    // the last reel as its lowest digit: index 3 is 00010, and adding 1 to each digit gives
    // 1,1,1,2,1.
    const auto all = CreateRCCombos({3, 3, 3, 3, 3});
    ASSERT_EQ(all.size(), 243u);
    EXPECT_EQ(all[0], (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(all[1], (std::vector<int>{1, 1, 1, 1, 2}));
    EXPECT_EQ(all[3], (std::vector<int>{1, 1, 1, 2, 1}));
    EXPECT_EQ(all.back(), (std::vector<int>{3, 3, 3, 3, 3}));
    // A reel with no rows counts as one choice holding 0, so the total is 2 * 1 * 3 = 6 and not 0.
    // Only when no reel has rows is the list empty.
    const auto gap = CreateRCCombos({2, 0, 3});
    ASSERT_EQ(gap.size(), 6u);
    for (const auto& c : gap) EXPECT_EQ(c[1], 0);
    EXPECT_EQ(gap[5], (std::vector<int>{2, 0, 3}));
    EXPECT_TRUE(CreateRCCombos({0, 0}).empty());
}

TEST(MachineFile, AllLinesListsEveryPathInTheDisplaysOrder) {
    std::string error;
    // The single listed line is replaced, not added to: three reels of three rows give exactly 3^3
    // = 27. Rows count from 0 here, while CreateRCCombos counts from 1.
    const auto m = ReadMachineJson(R"({"symbols":[{"name":"a"}],"rows":3,"reels":[[0],[0],[0]],"lines":[[0,0,0]],"allLines":true})",
                                   &error);
    ASSERT_TRUE(m) << error;
    EXPECT_TRUE(m->allLines);
    ASSERT_EQ(m->lines.size(), 27u);
    EXPECT_EQ(m->lines[1].rows, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(m->lines[3].rows, (std::vector<int>{0, 1, 0}));
    // The number 1 is refused rather than read as true, and the error text must name the field.
    EXPECT_FALSE(ReadMachineJson(R"({"symbols":[{"name":"a"}],"reels":[[0]],"allLines":1})", &error));
    EXPECT_NE(error.find("allLines is not true or false"), std::string::npos) << error;
}

TEST_F(PayLines, EveryPossibleLineOnFiveReelsOfThreeReplacesTheSceneLines) {
    build({.all = true});
    ASSERT_EQ(display_->LinesCount(), 243);
    // The scene's 20 lines went at once: only the generated ones are under the display.
    EXPECT_EQ(display_->getComponentsInChildren<LineBehavior>(true).size(), 243u);
    // Numbers and names run without a gap from 1 to 243 in the order the paths are generated.
    for (int n = 1; n <= 243; ++n) {
        EXPECT_EQ(line(n)->number, n);
        EXPECT_EQ(line(n)->name(), "Line " + std::to_string(n));
    }
    EXPECT_EQ(line(1)->Path().rows, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(line(2)->Path().rows, (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(line(4)->Path().rows, (std::vector<int>{0, 0, 0, 1, 0}));
    // The search and the panel take the display's lines.
    EXPECT_EQ(slot_->winController->Lines().size(), 243u);
    EXPECT_EQ(controls_->linesCount, 243);
}

TEST_F(PayLines, AReelWithoutProbesGivesEveryLineAnEmptyEntry) {
    build({.all = true});
    // The fixture's display is already built at this point, so the emptied reel is tried on a
    // second display that shares the same slot.
    slot_->slotGroupsBeh[2]->rayCasters.clear();
    auto* other = engine::GameObject::create("OtherLines", root_)->addComponent<LinesController>();
    other->slot = slot_;
    other->createAllPossibleLines = true;
    // Built by hand because the clock is not stepped again in this test.
    other->Build();
    // The reel without probes adds a factor of 1: 3 * 3 * 1 * 3 * 3 = 81.
    ASSERT_EQ(other->LinesCount(), 81);
    for (int i = 0; i < 81; ++i) {
        const auto* l = other->Line(i);
        // The empty reel keeps its place in the list, so an entry's index still equals its reel's
        // index. Its row reads as -1.
        ASSERT_EQ(l->rayCasters.size(), 5u);
        EXPECT_TRUE(l->rayCasters[2].Empty());
        EXPECT_EQ(l->Path().rows[2], -1);
    }
}

TEST_F(PayLines, SceneLinesAreSortedByNumberAndAllSelectedAtStart) {
    build({});
    ASSERT_EQ(display_->LinesCount(), 20);
    for (int i = 0; i < 20; ++i) {
        // An assertion that stops the test, because the next line dereferences the pointer.
        ASSERT_NE(display_->Line(i), nullptr) << i;
        EXPECT_EQ(display_->Line(i)->number, i + 1) << i;
    }
    EXPECT_EQ(selected().size(), 20u);
    // Selected at start without a burn: nothing shows.
    for (int n = 1; n <= 20; ++n) EXPECT_FALSE(solid(n)->Burning()) << n;
}

TEST_F(PayLines, LineButtonsSelectAPrefixAndOnlyNewLinesBurn) {
    build({});
    // The second argument asks for a burn. With false these five lines are selected quietly, so a
    // burn seen later can only come from a press.
    controls_->SetSelectedLinesCount(5, false);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 5}));
    press(3);  // a selected line: it and every line above go
    EXPECT_EQ(selected(), (std::vector<int>{1, 2}));
    EXPECT_EQ(controls_->SelectedLinesCount(), 2);
    press(8);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(solid(n)->Burning(), n >= 3) << n;
    // Only line 1 selected and pressed: the panel keeps one line.
    controls_->SetSelectedLinesCount(1, false);
    press(1);
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    // Buttons switched off take no press.
    display_->SetControlActivity(false);
    press(6);
    EXPECT_EQ(selected(), (std::vector<int>{1}));
}

TEST_F(PayLines, ButtonSpritesFollowTheSelection) {
    build({});
    auto normal = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(4, 4));
    auto pressed = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(4, 4));
    auto* b = line(2)->LineButton();
    b->SetSprites(normal, pressed);
    EXPECT_EQ(b->spriteRenderer->sprite(), normal);
    controls_->SetSelectedLinesCount(1, false);
    controls_->SetSelectedLinesCount(2, false);
    EXPECT_EQ(b->spriteRenderer->sprite(), pressed);
    controls_->SetSelectedLinesCount(1, false);
    EXPECT_EQ(b->spriteRenderer->sprite(), normal);
}

TEST_F(PayLines, MaxBetWithEveryPossibleLineKeepsTheSelection) {
    build({.all = true});
    controls_->SetSelectedLinesCount(10, false);
    // With every possible line on display, selecting all leaves the panel's count at 10.
    display_->SelectAllLines(true);
    EXPECT_EQ(controls_->SelectedLinesCount(), 10);
    // The option is read at the call, not remembered from the build: the same 243 lines can all be
    // selected once it is off.
    display_->createAllPossibleLines = false;
    display_->SelectAllLines(true);
    EXPECT_EQ(controls_->SelectedLinesCount(), 243);
}

// Frames until `cond` holds; the game time it took.
float timeUntil(engine::VirtualClock& clock, const std::function<bool()>& cond, float max = 10.0f) {
    // Measured in engine time, so the result moves in whole steps of the virtual clock and does
    // not depend on how fast the test runs. max bounds the wait.
    const float start = engine::Time::time();
    clock.runUntil(cond, max);
    return engine::Time::time() - start;
}

TEST_F(PayLines, SolidBurnWaitsShowsForAboutOneSecondAndCallsBack) {
    build({});
    int called = 0;
    // The second argument is the delay: the line stays hidden for these 0.5 s and only then
    // appears.
    line(1)->LineBurn(true, 0.5f, [&] { ++called; });
    EXPECT_FALSE(shown(1));
    const float hidden = timeUntil(clock_, [&] { return shown(1); });
    EXPECT_NEAR(hidden, 0.5f, 0.021f);
    const float up = timeUntil(clock_, [&] { return !shown(1); });
    EXPECT_NEAR(up, 1.05f, 0.05f);
    // By the time the line is hidden again the callback has run, and run only once.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(solid(1)->Burning());
}

TEST_F(PayLines, DeselectingMidBurnHidesAtOnceAndEndsTheBurn) {
    build({});
    controls_->SetSelectedLinesCount(1, false);
    controls_->SetSelectedLinesCount(3, true);
    EXPECT_TRUE(shown(3));
    // 0.3 s lies well inside the burn of about one second, so the line cannot have ended by itself
    // before it is deselected.
    clock_.advance(0.3f);
    EXPECT_TRUE(shown(3));
    controls_->SetSelectedLinesCount(2, false);
    EXPECT_FALSE(shown(3));
    EXPECT_FALSE(solid(3)->Burning());
    EXPECT_TRUE(shown(2));  // still burning
}

TEST_F(PayLines, FlashingFadesOutAndBackEachSecondThenRestores) {
    build({});
    auto* r = solid(1);
    r->SetLineVisible(true);
    // Read before the flashing starts, because the flashing writes its changing alpha into this
    // same start colour.
    const engine::Color stored = r->rend.front()->startColor();
    line(1)->LineFlashing(true);
    // One cycle lasts a second: alpha is 0 after 0.5 s and back to full after 1 s. At 1.25 s it is
    // halfway through the next fade-out, hence half of the stored alpha.
    clock_.advance(0.5f);
    EXPECT_NEAR(r->rend.front()->startColor().a, 0.0f, 0.01f);
    clock_.advance(0.5f);
    EXPECT_NEAR(r->rend.front()->startColor().a, stored.a, 0.01f);
    clock_.advance(0.25f);
    EXPECT_NEAR(r->rend.front()->startColor().a, 0.5f * stored.a, 0.05f);
    line(1)->LineFlashing(false);
    // Checked without a clock step in between: stopping puts the colour back inside the call. The
    // half second after it shows that no fade goes on running.
    EXPECT_EQ(r->rend.front()->startColor(), stored);
    clock_.advance(0.5f);
    EXPECT_EQ(r->rend.front()->startColor(), stored);
}

TEST_F(PayLines, WinPlayWithoutAWinCallsBackAtOnce) {
    build({});
    bool called = false;
    // A marker that is not null and is never dereferenced. Starting from nullptr, the check below
    // could not tell a callback that passed null from one that left got alone.
    const WinData* got = reinterpret_cast<const WinData*>(1);
    line(1)->LineWinPlay("spritescale", 3.0f, [&](const WinData* w) {
        called = true;
        got = w;
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    EXPECT_FALSE(line(1)->IsWinTweenComplete());
}

TEST_F(PayLines, WinPlayShowsTheEffectOnEachSymbolForItsTime) {
    build({});
    auto* templates = engine::GameObject::create("Effects", root_);
    auto* effect = engine::GameObject::create("Scale", templates);
    // The tag has to equal the name given to LineWinPlay below, since that is how the effect is
    // picked from the slot's list.
    effect->addComponent<WinSpriteScaleBehavior>()->winTag = "spritescale";
    // The inactive parent keeps the template itself from playing; it stays available to be copied
    // onto the symbols.
    templates->setActive(false);
    slot_->winSymbolBehaviors.emplace_back(effect);
    auto* l = line(1);
    // The pairs are reel and row, taken from the line's own path on its first three reels, so
    // exactly three symbols take part. The numbers after them start with 0 free spins and 10
    // coins.
    l->win = WinData({{0, l->Path().rows[0]}, {1, l->Path().rows[1]}, {2, l->Path().rows[2]}}, 0, 10, 1, 1, {});
    const auto tiles = l->WinSymbols();
    ASSERT_EQ(tiles.size(), 3u);
    const WinData* got = nullptr;
    l->LineWinPlay("spritescale", 3.0f, [&](const WinData* w) { got = w; });
    // The effect objects are there as soon as the call returns, before any frame has passed.
    for (auto* t : tiles) EXPECT_TRUE(t->HasWinObject());
    const float took = timeUntil(clock_, [&] { return got != nullptr; });
    EXPECT_NEAR(took, 3.0f, 0.03f);
    EXPECT_TRUE(l->IsWinTweenComplete());
    // When the callback has come, the effects are already gone from the symbols.
    for (auto* t : tiles) EXPECT_FALSE(t->HasWinObject());
    // A cancelled play never calls back.
    bool late = false;
    l->LineWinPlay("spritescale", 3.0f, [&](const WinData*) { late = true; });
    l->LineWinCancel();
    // Longer than the 3 s the play would have lasted, so a callback left alive would have shown up
    // by now.
    clock_.advance(4.0f);
    EXPECT_FALSE(late);
}

TEST_F(PayLines, WinLabelSitsOverTheMiddleAndNeedsCoins) {
    build({});
    auto* label = engine::GameObject::create("WinText", root_);
    label->addComponent<engine::TextMesh>();
    // Inactive like the other templates; the line makes its own label, which is the object checked
    // below.
    label->setActive(false);
    display_->winTextTemplate = label;
    display_->showWinText = true;
    auto* l = line(1);
    // Free spins but no coins: the line flashes, no label.
    l->win = WinData({{0, 0}}, 3, 0, 1, 1, {});
    l->LineFlashing(true);
    EXPECT_FALSE(l->winText);
    l->win = WinData({{0, 0}}, 0, 25, 1, 1, {});
    // Started again without a stop in between: the second start reads the new win, finds coins and
    // makes the label.
    l->LineFlashing(true);
    ASSERT_TRUE(l->winText);
    EXPECT_EQ(l->winText->text(), "25");
    EXPECT_TRUE(l->winText->gameObject()->activeInHierarchy());
    // With five probes the middle one has index 2, so the label sits exactly on the third reel's
    // probe.
    const Vector3 middle = ProbeWorldPosition(*slot_->slotGroupsBeh[2].get(), l->Path().rows[2]);
    EXPECT_TRUE(near(l->winText->transform()->position(), middle));
    // Stopping hides the label but does not drop it: winText is still set afterwards.
    l->LineFlashing(false);
    EXPECT_FALSE(l->winText->gameObject()->activeInHierarchy());
    // Four probes: halfway between the second and the third.
    l->rayCasters.pop_back();
    const Vector3 a = ProbeWorldPosition(*slot_->slotGroupsBeh[1].get(), l->Path().rows[1]);
    const Vector3 b = ProbeWorldPosition(*slot_->slotGroupsBeh[2].get(), l->Path().rows[2]);
    EXPECT_TRUE(near(*l->WinTextPosition(), (a + b) * 0.5f));
}

TEST_F(PayLines, RaycasterIndexesReadAndWriteAsText) {
    build({});
    auto* l = line(4);
    // The written form ends each row with a semicolon, the last one too: rows 0,1,2 become
    // "0;1;2;".
    EXPECT_EQ(l->RaycastersIndexesToString(), [&] {
        std::string s;
        for (int r : l->Path().rows) s += std::to_string(r) + ";";
        return s;
    }());
    engine::LogCapture log;
    // Six pieces, but the x is no number and is left out; the five that remain match the five
    // reels, so the text is accepted.
    l->setRaycastersString = "2;2;x;2;2;2";
    l->SetRaycastersFromString();
    EXPECT_EQ(l->Path().rows, (std::vector<int>{2, 2, 2, 2, 2}));
    // Two numbers for five reels: the text is refused as a whole and the earlier path stays. The
    // log check has to match the message letter for letter.
    l->setRaycastersString = "1;1";
    l->SetRaycastersFromString();
    EXPECT_EQ(l->Path().rows, (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_TRUE(log.contains("setRaycastersString: 1;1 - not falid"));
    // The first four rows would be valid, but 7 is outside the reel's rows, so none of them is
    // applied and the path remains all 2.
    l->setRaycastersString = "0;0;0;0;7";
    l->SetRaycastersFromString();
    EXPECT_TRUE(log.contains("not falid index : 7"));
    EXPECT_EQ(l->Path().rows, (std::vector<int>{2, 2, 2, 2, 2}));
}

// ---- renderers on known lines ----

TEST(LineRendererOrder, SortingOffsetsCycleOneToTen) {
    // The counter is static and shared by the line renderers, so it is set to a known start
    // instead of relying on the tests that ran before.
    SlotLineRenderer::AddSortingOrder = 0;
    std::vector<int> got;
    for (int i = 0; i < 12; ++i) got.push_back(SlotLineRenderer::GetNextAddSortingOrder());
    // After 10 comes 0 and then 1 again, so the sequence repeats after eleven values.
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
}

TEST(DotLineRenderer, DotsPerSegmentRoundHalfToEven) {
    // Each case is one segment along x from the origin with a spacing of 2. The dot count is
    // length / 2 + 1, rounded; the dots are then spread evenly over count - 1 steps, so both ends
    // get a dot and the real gap may differ from 2.
    struct Case {
        float length;
        std::vector<float> dots;  // along x
    };
    const std::vector<Case> cases = {
        {5.0f, {0.0f, 5.0f / 3.0f, 10.0f / 3.0f, 5.0f}},  // count 3.5 -> 4, steps 3
        {4.8f, {0.0f, 2.4f, 4.8f}},                       // count 3.4 -> 3, steps 2
        {1.0f, {0.0f, 1.0f}},                             // steps 1: no inner dot
        {7.0f, {0.0f, 7.0f / 3.0f, 14.0f / 3.0f, 7.0f}},  // count 4.5 -> 4: halves go to even
    };
    for (const auto& c : cases) {
        const auto dots = DotLineRenderer::DotPositions({{0, 0, 0}, {c.length, 0, 0}}, 2.0f);
        ASSERT_EQ(dots.size(), c.dots.size()) << c.length;
        for (std::size_t i = 0; i < dots.size(); ++i) EXPECT_NEAR(dots[i].x, c.dots[i], 1e-5f) << c.length;
    }
    // Each segment of length 4 has two steps of 2. The joint at x = 4 belongs to both segments but
    // gets one dot, giving 5 dots and not 6.
    const auto row = DotLineRenderer::DotPositions({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}, 2.0f);
    ASSERT_EQ(row.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(row[static_cast<std::size_t>(i)].x, 2.0f * static_cast<float>(i), 1e-6f);
    // A single point forms no segment, so there is not even a start dot.
    EXPECT_TRUE(DotLineRenderer::DotPositions({{1, 1, 0}}, 2.0f).empty());
    // A segment of length 0 makes its start dot only.
    EXPECT_EQ(DotLineRenderer::DotPositions({{0, 0, 0}, {0, 0, 0}}, 2.0f).size(), 1u);
}

// A line drawn through path handles, so its points are known exactly.
class KnownLine : public ::testing::Test {
protected:
    engine::VirtualClock clock_{1.0f / 100.0f};
    LineBehavior* line_ = nullptr;
    // The four segments have the lengths 5, 3, 5 and 3, which keeps the expected sizes whole
    // numbers.
    std::vector<Vector3> points_ = {{0, 0, 0}, {3, 4, 0}, {6, 4, 0}, {9, 0, 0}, {12, 0, 0}};

    void SetUp() override {
        auto* go = engine::GameObject::create("Line 1");
        line_ = go->addComponent<LineBehavior>();
        line_->number = 1;
        line_->lineInfoColor = engine::Color(1.0f, 0.5f, 0.0f, 1.0f);
        auto* lc = go->addComponent<LineCreator>();
        // Set before the step so that the creator keeps these handles and does not lay its own
        // initial curve. The object has no parent and stays at the origin, so handle positions are
        // also world positions.
        lc->curveCreated = true;
        lc->handlesPositions = points_;
        clock_.step();
    }

    // Sets up a template, switches it off and lets the line take its renderer from it. The setup
    // must run before InitStart, because its values reach the line through the copy. The result is
    // the line's own renderer, not the template's, and null if its type is not R.
    template <class R>
    R* make(const std::function<void(R*, engine::GameObject*)>& setup = {}) {
        auto* templ = engine::GameObject::create("Template");
        auto* r = templ->addComponent<R>();
        if (setup) setup(r, templ);
        templ->setActive(false);
        line_->InitStart(nullptr, nullptr, r, false);
        return dynamic_cast<R*>(line_->sLR.get());
    }
};

TEST_F(KnownLine, SolidStrokeRunsThroughThePathWithItsWidthColourAndOrder) {
    // The next offset handed out is therefore 4: the main stroke gets 20 + 4 = 24, and the back
    // stroke goes one below it at 23.
    SlotLineRenderer::AddSortingOrder = 3;
    auto* r = make<SolidLineRenderer>([](SolidLineRenderer* s, engine::GameObject* g) {
        g->addComponent<engine::LineRenderer>();
        auto* back = engine::GameObject::create("Back", g);
        s->addLineRenderer = back->addComponent<engine::LineRenderer>();
        s->sortingOrder = 20;
    });
    ASSERT_NE(r, nullptr);
    // The renderer's own stroke comes first and the additional one second; the checks below depend
    // on that order.
    ASSERT_EQ(r->rend.size(), 2u);
    auto* main = r->rend[0].get();
    auto* back = r->rend[1].get();
    EXPECT_EQ(main->gameObject(), r->gameObject());
    EXPECT_NE(back->gameObject(), r->gameObject());  // the copy's own child, not the template's
    ASSERT_EQ(main->positionCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(near(main->getPosition(i), points_[static_cast<std::size_t>(i)]));
    EXPECT_FLOAT_EQ(main->startWidth(), 0.15f);
    EXPECT_FLOAT_EQ(back->endWidth(), 0.25f);
    EXPECT_EQ(main->startColor(), line_->lineInfoColor);
    EXPECT_FLOAT_EQ(back->startColor().a, 0.3f);
    EXPECT_EQ(main->sortingOrder(), 24);
    EXPECT_EQ(back->sortingOrder(), 23);
    EXPECT_EQ(r->colors.size(), 4u);
    // Creating the renderer draws nothing: both strokes stay off until a burn or an explicit show.
    EXPECT_FALSE(main->enabled());
    EXPECT_FALSE(back->enabled());
    // Neither stroke was given a material, so the renderer supplies one with the default sprite
    // shader.
    ASSERT_NE(main->sharedMaterial(), nullptr);
    EXPECT_EQ(main->sharedMaterial()->shaderName(), engine::Material::kDefaultSpriteShader);
}

TEST_F(KnownLine, DotsFollowThePathHiddenUntilBurnt) {
    auto dot = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(8, 8));
    auto* r = make<DotLineRenderer>([&](DotLineRenderer* d, engine::GameObject*) {
        d->dotSprite = dot;
        d->sortingOrder = 7;
    });
    ASSERT_NE(r, nullptr);
    // Takes the expected places from the same function, so this test covers only how they are
    // turned into sprites; the numbers themselves are covered by the spacing cases above.
    std::vector<Vector3> expected = DotLineRenderer::DotPositions(points_, 2.0f);
    ASSERT_EQ(r->rend.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(near(r->rend[i]->transform()->position(), expected[i]));
        // Exactly the configured order: unlike the solid stroke, dots take no offset from the
        // shared counter.
        EXPECT_EQ(r->rend[i]->sortingOrder(), 7);
        EXPECT_EQ(r->rend[i]->sprite(), dot);
        EXPECT_FALSE(r->rend[i]->gameObject()->activeSelf());
    }
}

TEST_F(KnownLine, DotBurnDrawsThreeDotsAFrameHoldsThenClears) {
    auto dot = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(8, 8));
    auto* r = make<DotLineRenderer>([&](DotLineRenderer* d, engine::GameObject*) { d->dotSprite = dot; });
    // Counts the dots that are active at the moment of the call, so it can be used again after
    // each step.
    const auto lit = [&] {
        int n = 0;
        for (const auto& h : r->rend) n += h->gameObject()->activeSelf() ? 1 : 0;
        return n;
    };
    // Segments of 5, 3, 5 and 3 at a spacing of 2 take 3 + 1 + 3 + 1 = 8 steps, so there are 9
    // dots. At three a frame the line is complete in the third group.
    const int total = static_cast<int>(r->rend.size());
    ASSERT_GT(total, 6);
    line_->Select(false, 0.0f);
    bool done = false;
    line_->LineBurn(true, 0.0f, [&] { done = true; });
    EXPECT_EQ(lit(), 3);  // the first three at once
    clock_.step();
    EXPECT_EQ(lit(), 6);
    clock_.runUntil([&] { return lit() == total; });
    // After 1.4 s the line is still complete, so the hold is longer than that.
    clock_.advance(1.4f);
    EXPECT_EQ(lit(), total);  // held
    clock_.runUntil([&] { return lit() < total; });
    // runUntil stops at the first frame with a dot missing, so exactly one group of three has
    // gone.
    EXPECT_EQ(lit(), total - 3);  // clearing from the first dot
    EXPECT_FALSE(r->rend[0]->gameObject()->activeSelf());
    EXPECT_TRUE(r->rend.back()->gameObject()->activeSelf());
    clock_.runUntil([&] { return done; });
    EXPECT_EQ(lit(), 0);
}

TEST_F(KnownLine, GradientSegmentsAndJointsSpanThePath) {
    // Static and made only once, so a texture left by an earlier test would hide this test's
    // gradient. Clearing it forces a new one.
    GradientLineRenderer::procLineTexture = nullptr;
    engine::Gradient g;
    g.setKeys({{engine::Color(1, 0, 0, 1), 0.0f}, {engine::Color(0, 0, 1, 1), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    auto* r = make<GradientLineRenderer>([&](GradientLineRenderer* gr, engine::GameObject*) {
        gr->gradient = g;
        gr->sortingOrder = 5;
    });
    ASSERT_NE(r, nullptr);
    // Five points give four segments and one joint at each point, 4 + 5 = 9 sprites in all.
    ASSERT_EQ(r->lSRs.size(), 4u);
    ASSERT_EQ(r->dSRs.size(), 5u);
    ASSERT_EQ(r->rend.size(), 9u);
    EXPECT_EQ(r->rend[0], r->dSRs[0]);  // joints first
    for (std::size_t i = 0; i < 4; ++i) {
        auto* seg = r->lSRs[i].get();
        const Vector3 a = points_[i], b = points_[i + 1];
        const float len = (b - a).magnitude();
        EXPECT_TRUE(near(seg->transform()->position(), a));
        // The width is the length times 100, cut to whole pixels: 500 for the segments of length 5
        // and 300 for those of length 3.
        EXPECT_FLOAT_EQ(seg->sprite()->rect().width, static_cast<float>(static_cast<int>(len * 100.0f)));
        EXPECT_FLOAT_EQ(seg->sprite()->rect().height, 16.0f);
        // The pivot is the middle of the left edge, so placing the sprite at a and turning it
        // makes it run from a towards b. The factor in the check below allows for the cut-off part
        // of a pixel; with these lengths it is 1.
        EXPECT_EQ(seg->sprite()->normalizedPivot(), (engine::Vector2{0.0f, 0.5f}));
        // Its x axis points along the segment, and it spans it.
        EXPECT_TRUE(near(seg->transform()->transformPoint({seg->sprite()->size().x, 0, 0}), a + (b - a) * (static_cast<float>(static_cast<int>(len * 100.0f)) / (len * 100.0f)), 1e-3f));
        EXPECT_EQ(seg->sortingOrder(), 5);
        EXPECT_FALSE(seg->gameObject()->activeSelf());
    }
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(near(r->dSRs[i]->transform()->position(), points_[i]));
        EXPECT_EQ(r->dSRs[i]->sortingOrder(), 6);  // joints over segments
    }
    // The shared texture runs the gradient across the stroke.
    auto tex = GradientLineRenderer::procLineTexture;
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4096);
    EXPECT_EQ(tex->height(), 16);
    // Same column, first and last row: the colour changes over the height of the texture, from the
    // first key to the last.
    EXPECT_EQ(tex->pixel(100, 0), engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(tex->pixel(100, 15), engine::Color32(0, 0, 255, 255));
    // The joint: the gradient by distance from the centre, clear beyond 16 pixels.
    auto joint = r->dotTexture;
    // Pixel (16, 16) is the centre, distance 0, and takes the first key. The corner (0, 0) is
    // about 22.6 pixels away, past the radius of 16, and so has alpha 0.
    EXPECT_EQ(joint->pixel(16, 16), engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(joint->pixel(0, 0).a, 0);
}

TEST_F(KnownLine, ProceduralTextureIsMadeOnceFromTheFirstGradient) {
    GradientLineRenderer::procLineTexture = nullptr;
    engine::Gradient red, green;
    red.setKeys({{engine::Color(1, 0, 0, 1), 0.0f}}, {});
    green.setKeys({{engine::Color(0, 1, 0, 1), 0.0f}}, {});
    // Opened before either renderer is made, so that the count includes the first creation.
    engine::LogCapture log;
    auto* first = make<GradientLineRenderer>([&](GradientLineRenderer* gr, engine::GameObject*) { gr->gradient = red; });
    auto* second = make<GradientLineRenderer>([&](GradientLineRenderer* gr, engine::GameObject*) { gr->gradient = green; });
    EXPECT_EQ(first->lineTexture, second->lineTexture);
    // Red although this renderer's gradient is green: the line texture comes from whichever
    // gradient was used first.
    EXPECT_EQ(second->lineTexture->pixel(0, 8), engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(log.count("Create procedural texture"), 1u);
    EXPECT_NE(first->dotTexture, second->dotTexture);  // each its own joint texture
}

}  // namespace

namespace {

TEST_F(PayLines, ADisplayBuiltAfterThePanelChoseItsCountTakesThatCount) {
    build({});
    controls_->SetSelectedLinesCount(4, false);
    auto* late = engine::GameObject::create("LateLines", root_)->addComponent<LinesController>();
    late->slot = slot_;
    late->controls = controls_;
    for (int n = 1; n <= 6; ++n) {
        auto* l = engine::GameObject::create("Line " + std::to_string(n), late->gameObject())->addComponent<LineBehavior>();
        l->number = n;
    }
    late->Build();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(late->Line(i)->IsSelected(), i < 4) << i;
}

TEST_F(PayLines, PathHandlesStartAtTheProbesAndCanReachBeyondTheOuterReels) {
    build({});
    auto* l = line(1);
    auto* lc = l->gameObject()->addComponent<LineCreator>();
    // Adds one handle beyond each outer reel, so five probes give 5 + 2 = 7 handles. It has to be
    // set before the step below, which lays the curve.
    lc->extendLine = true;
    engine::LogCapture log;
    clock_.step();
    EXPECT_TRUE(log.contains("create initial curve"));
    ASSERT_TRUE(lc->curveCreated);
    ASSERT_EQ(lc->HandlesCount(), 7);
    std::vector<Vector3> probes;
    for (const auto& p : l->rayCasters) probes.push_back(ProbeWorldPosition(*p.reel.get(), p.row));
    // Handles are local to the line, so they are turned into world positions first. Index 0 is the
    // outer extension; probe i therefore belongs to handle i + 1.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(near(l->transform()->transformPoint(lc->handlesPositions[static_cast<std::size_t>(i + 1)]), probes[static_cast<std::size_t>(i)]));
    // Half the gap between the first two reels, negative because x grows to the right: reels 3.6
    // apart give -1.8. Adding it at the start and subtracting it at the end both lead outwards.
    const float dx = (lc->handlesPositions[1].x - lc->handlesPositions[2].x) / 2.0f;
    EXPECT_FLOAT_EQ(lc->handlesPositions[0].x, lc->handlesPositions[1].x + dx);
    EXPECT_FLOAT_EQ(lc->handlesPositions[0].y, lc->handlesPositions[1].y);
    EXPECT_FLOAT_EQ(lc->handlesPositions[6].x, lc->handlesPositions[5].x - dx);
    // The new point goes in after the given index, halfway to the next handle. It becomes handle
    // 1, so RemovePoint(1) takes away that same point.
    lc->AddPoint(0);
    ASSERT_EQ(lc->HandlesCount(), 8);
    EXPECT_TRUE(near(lc->handlesPositions[1], (lc->handlesPositions[0] + lc->handlesPositions[2]) * 0.5f));
    lc->RemovePoint(1);
    EXPECT_EQ(lc->HandlesCount(), 7);
    EXPECT_TRUE(log.contains("Add point: 0"));
    EXPECT_TRUE(log.contains("Remove point: 1"));
    EXPECT_EQ(lc->GetLineColor(), l->lineInfoColor);
    // The creator now uses its own colour, which is white unless set.
    lc->useLineInfoColor = false;
    EXPECT_EQ(lc->GetLineColor(), engine::Color::white());
}

TEST_F(PayLines, TheSymbolPanelListsWhatFiveFourAndThreeInARowPay) {
    build({.icons = true});
    auto* canvas = engine::widgets::canvas("Paytable");
    auto* parent = engine::widgets::object("Panel", canvas);
    auto* entry = engine::widgets::object("Symbol", canvas);
    auto* symb = entry->addComponent<PaytableSymb>();
    symb->pay5x = engine::widgets::label("Pay5", entry);
    symb->pay4x = engine::widgets::label("Pay4", entry);
    symb->pay3x = engine::widgets::label("Pay3", entry);
    symb->image = engine::widgets::image("Image", entry);
    entry->setActive(false);
    const int A = 4;
    // Rows for three and four in a row only. Five in a row has no row of its own, so the panel
    // must show 0 for it and not borrow the pay of four.
    slot_->machine.payTable = {PayLine({A, A, A, -1, -1}, 5, 0), PayLine({A, A, A, A, -1}, 20, 0)};
    auto* builder = root_->addComponent<CreatePaytableSymbs>();
    builder->symbolTemplate = symb;
    builder->slotController = slot_;
    builder->parent = parent->getComponent<engine::RectTransform>();
    auto stranger = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(4, 4));
    stranger->name = "stranger";
    // One picture from the slot's own icons and one that belongs to no symbol; both still get an
    // entry.
    builder->sprites = {slot_->Icons()[A].iconSprite, stranger};
    builder->Create();
    ASSERT_EQ(parent->transform()->childCount(), 2);
    const auto* made = parent->transform()->getChild(0)->gameObject()->getComponent<PaytableSymb>();
    EXPECT_EQ(made->name(), "Symbol(" + slot_->machine.symbols[A].name + ")");
    EXPECT_EQ(made->pay5x->text(), " - 0");
    EXPECT_EQ(made->pay4x->text(), " - 20");
    EXPECT_EQ(made->pay3x->text(), " - 5");
    // A picture that is none of the slot's symbols matches no row.
    const auto* other = parent->transform()->getChild(1)->gameObject()->getComponent<PaytableSymb>();
    EXPECT_EQ(other->pay4x->text(), " - 0");
    // Built again, the old entries go first.
    builder->Create();
    // No clock step comes before this count, so the old entries must leave the panel within
    // Create() itself; otherwise there would be four.
    EXPECT_EQ(parent->transform()->childCount(), 2);
}

}  // namespace
