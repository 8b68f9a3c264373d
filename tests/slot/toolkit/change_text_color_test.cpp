// A label following the selection of the line above it: the kit sees the line only as a selection
// source, so a stand-in source here plays the pay line's part.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/virtual_clock.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/widget_builders.h"
#include "slot/toolkit/color_effects.h"

namespace {

using namespace Spinwell;

// Plays both roles the label needs from the object above it: as a component it can be found on a
// parent, and as a SelectionSource it reports its state and announces changes.
class FakeLine : public engine::Component, public SelectionSource {
public:
    bool selected = false;
    Multicast<bool> changed;
    bool IsSelected() const override { return selected; }
    Multicast<bool>& SelectionChanged() override { return changed; }
    // The flag is written before the event goes out, so a listener that asks IsSelected from
    // inside the callback reads the new state.
    void Set(bool on) {
        selected = on;
        changed.Invoke(on);
    }
};

const Color kOff(1, 1, 1, 1), kOn(1, 0.8f, 0, 1);

TEST(ChangeTextColor, FollowsTheLineAboveIt) {
    engine::VirtualClock clock;
    auto* lineGo = engine::GameObject::create("Line 1");
    auto* line = lineGo->addComponent<FakeLine>();
    // The inner create runs first and puts Button under the line, so Number ends up two levels
    // below it. The lookup therefore has to climb past a parent that has no selection source.
    auto* label = engine::GameObject::create("Number", engine::GameObject::create("Button", lineGo));
    auto* mesh = label->addComponent<engine::TextMesh>();
    auto* change = label->addComponent<ChangeTextColor>();
    change->color1 = kOff;
    change->color2 = kOn;
    clock.step();
    EXPECT_EQ(change->line.get(), line);
    EXPECT_EQ(mesh->color(), kOff);
    line->Set(true);
    EXPECT_EQ(mesh->color(), kOn);
    line->Set(false);
    EXPECT_EQ(mesh->color(), kOff);
    engine::destroyImmediate(label);
    line->Set(true);  // no listener left behind
}

TEST(ChangeTextColor, AnAlreadySelectedLineShowsTheSecondColourAtOnceAndNoLineKeepsTheFirst) {
    engine::VirtualClock clock;
    auto* lineGo = engine::GameObject::create("Line 2");
    // The flag is set directly and changed is never invoked, so the label can learn of the
    // selection only by asking IsSelected when it starts.
    lineGo->addComponent<FakeLine>()->selected = true;
    auto* canvas = engine::widgets::canvas();
    auto* text = engine::widgets::label("Label", canvas);
    text->transform()->setParent(lineGo->transform(), false);
    auto* change = text->gameObject()->addComponent<ChangeTextColor>();
    change->color1 = kOff;
    change->color2 = kOn;
    // This label stays on the canvas, which has no selection source. Its color1 is the non-default
    // kOn, so the check after the step proves that the first colour was really applied.
    auto* lone = engine::widgets::label("Lone", canvas)->gameObject()->addComponent<ChangeTextColor>();
    lone->color1 = kOn;
    clock.step();
    EXPECT_EQ(text->color(), kOn);
    EXPECT_EQ(lone->text->color(), kOn);
    EXPECT_FALSE(lone->line);
    // color2 was left untouched here, so this call shows its default, white. It also shows that
    // the setter works without a line.
    lone->SetColor2();
    EXPECT_EQ(lone->text->color(), Color::white());
}

}  // namespace
