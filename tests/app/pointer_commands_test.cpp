/*
 * Feeds pointer commands to the console as text and checks which pointer events reach two chips in
 * a small world scene, along with the printed listing and the error messages. Each run clears a
 * shared journal, builds the scene through buildTable and returns the exit code with both output
 * streams. Recorders on the chips write to that journal, so a test reads it after the run to see
 * the events in order. An entry such as A:down#0 names the chip, the event and the finger.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/media/sprite.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widget_builders.h"
#include "tests/support/pointer_recorder.h"
#include "tests/support/store_fixture.h"

namespace {

using engine::GameObject;

// The chips' journal: the scene is built by a plain function.
std::shared_ptr<std::vector<std::string>>& journalRef() {
    // One vector serves the whole process. The recorders share ownership of it, so the entries can
    // still be read after the scene is gone.
    static auto lines = std::make_shared<std::vector<std::string>>();
    return lines;
}
std::vector<std::string>& journal() { return *journalRef(); }

// The name given here is the quoted text that "show world" prints for the sprite.
engine::SpriteRef picture(const std::string& name) {
    auto s = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(100, 100));
    s->name = name;
    return s;
}

// A table in the world (1 unit = 108 pixels: chip A at screen (744, 540), chip B at (1176, 540))
// and a widget panel over the top right corner.
void buildTable(engine::Scene&) {
    auto* cam = GameObject::create("Main Camera");
    cam->setTag(engine::Camera::kMainCameraTag);
    cam->transform()->setPosition({0, 0, -10});
    cam->addComponent<engine::Camera>();
    // The chips are world objects, not widgets, so pointer hits on their colliders come through
    // this raycaster on the camera.
    cam->addComponent<engine::Physics2DRaycaster>();
    auto* table = GameObject::create("Table");
    int chips = engine::SortingLayer::add("Chips");
    // withPointer adds the finger number to each entry, as in #0. With noteDrags off, the moves
    // between begin-drag and end-drag stay out of the journal.
    auto chip = [&](const char* name, float x, int order) {
        auto* g = GameObject::create(name, table);
        g->transform()->setPosition({x, 0, 0});
        auto* r = g->addComponent<engine::SpriteRenderer>();
        r->setSprite(picture(std::string("coin-") + name));
        r->setSortingLayerID(chips);
        r->setSortingOrder(order);
        g->addComponent<engine::BoxCollider2D>();
        auto* rec = g->addComponent<testsupport::PointerRecorder>();
        rec->journal = journalRef();
        rec->withPointer = true;
        rec->noteDrags = false;
    };
    // A is created first but has the higher sorting order, so the listing test can tell drawing
    // order from creation order.
    chip("A", -2, 1);
    chip("B", 2, 0);
    auto* canvas = engine::widgets::canvas("Canvas");
    auto* panel = engine::widgets::image("Panel", canvas);
    // The chips sit at screen height 540, well away from the panel, so it takes only touches aimed
    // at it.
    panel->rectTransform()->setPosition({1800, 1000, 0});
    panel->rectTransform()->setSizeDelta({200, 200});
}

struct Session {
    // Neither 0 nor 1, the two exit codes the tests expect, so an unset result cannot pass for
    // either.
    int code = -1;
    std::string out, err;
};

class PointerCommands : public ::testing::Test {
protected:
    // Clearing the journal first makes it hold this run's events alone, which matters to tests
    // that call run more than once.
    Session run(const std::string& script) {
        journal().clear();
        app::ConsoleOptions options;
        options.virtualClock = true;
        options.dataDir = data.path();
        options.scenes = {{"Table", &buildTable}};
        std::istringstream in(script);
        std::ostringstream out, err;
        Session r;
        r.code = app::runConsole(options, in, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // Input is reached through static calls, so its state would otherwise carry over from one test
    // to the next.
    void SetUp() override { engine::Input::reset(); }
    testsupport::TempFolder data;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using Journal = std::vector<std::string>;

TEST_F(PointerCommands, AWorldObjectIsTouchedByItsPath) {
    // The path resolves to the chip's place on screen: x = -2 lies 2 * 108 pixels left of the
    // centre at 960, which gives 744.
    Session r = run("touch Table/A\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r.out, "touch Table/A: at (744, 540)")) << r.out;
    EXPECT_EQ(journal(), (Journal{"A:enter#0", "A:down#0", "A:up#0", "A:click#0", "A:exit#0"}));
}

TEST_F(PointerCommands, TouchingAPointAndAWidgetOverTheWorld) {
    Session r = run("touch 1176 540\ntouch 1800 1000\ntouch 10 10\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // The panel takes the second touch; the third meets nothing.
    EXPECT_EQ(journal(), (Journal{"B:enter#0", "B:down#0", "B:up#0", "B:click#0", "B:exit#0"}));
}

TEST_F(PointerCommands, ADragFromOneChipOntoTheOther) {
    // Four even steps cover 432 pixels, so x goes 852, 960, 1068, 1176. A spans 690 to 798 and B
    // spans 1122 to 1230, so the pointer enters B only on the last step. A still gets up and
    // end-drag because the press began there, B gets the drop, and no click follows a drag.
    Session r = run("drag 744 540 1176 540 4\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // The first step already leaves A (chips are one unit wide) and passes the drag threshold.
    EXPECT_EQ(journal(), (Journal{"A:enter#0", "A:down#0", "A:exit#0", "A:begin-drag#0", "B:enter#0", "A:up#0",
                                  "B:drop#0", "A:end-drag#0", "B:exit#0"}));
}

TEST_F(PointerCommands, ASecondFingerHasItsOwnPointer) {
    // Finger 1 moves by only 4 and 5 pixels, which stays on B and below the drag threshold, so its
    // release still counts as a click. A release without --finger lifts finger 0, which was held
    // on A all along.
    Session r = run("press 744 540\npress 1176 540 --finger 1\nmove 1180 545 --finger 1\n"
                    "release --finger 1\nrelease\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(journal(), (Journal{"A:enter#0", "A:down#0", "B:enter#1", "B:down#1", "B:up#1", "B:click#1",
                                  "B:exit#1", "A:up#0", "A:click#0", "A:exit#0"}));
}

TEST_F(PointerCommands, TheWorldIsListedInDrawingOrderAndItsChangesPrinted) {
    Session r = run("show world\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // B (order 0) is drawn before A (order 1).
    EXPECT_TRUE(has(r.out,
                    "-- Table (0): 2 renderers --\n"
                    "sprite Table/B \"coin-B\" Chips 0 (2, 0, 0)\n"
                    "sprite Table/A \"coin-A\" Chips 1 (-2, 0, 0)\n"))
        << r.out;
    // The first screen shows them after the widgets too.
    EXPECT_TRUE(has(r.out, "== scene Table (0) ==\nsprite Table/B")) << r.out;
}

TEST_F(PointerCommands, BadPointerLinesFail) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"touch nan 3", "X and Y must be finite numbers"},
        {"touch 1 inf", "X and Y must be finite numbers"},
        {"touch", "usage: touch X Y"},
        {"touch Nowhere", "no such object: Nowhere"},
        {"press 1 2 --finger x", "--finger needs a whole number"},
        {"press 1", "usage: press X Y"},
        {"move 1 2", "finger 0 is not down"},
        {"release", "finger 0 is not down"},
        {"drag 1 2 3", "usage: drag X1 Y1 X2 Y2"},
        {"drag 1 2 3 4 0", "STEPS must be a whole number"},
        {"show planets", "usage: show [world]"},
    };
    // Each line gets a run of its own, so the exit code and the error text belong to that line
    // alone.
    for (const auto& c : cases) {
        Session r = run(std::string(c.line) + "\n");
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_TRUE(has(r.err, c.why)) << c.line << " -> " << r.err;
    }
    // Both presses default to finger 0, and the first is never released, so the second is refused.
    Session twice = run("press 1 2\npress 3 4\n");
    EXPECT_TRUE(has(twice.err, "finger 0 is already down")) << twice.err;
}

}  // namespace
