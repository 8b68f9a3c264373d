/*
 * Checks the triangle vertices that labels and images produce, how a mesh effect rewrites them,
 * how a button swaps sprites, and how the data folder is created. A quad is six vertices, two
 * triangles with the shared corners repeated, so the vertices of glyph n begin at index 6n. An
 * effect reads this stream, changes it and puts it back, and the label's output follows as long as
 * the effect is enabled. The last test stands apart from the fixture and works on the device store
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/input/input.h"
#include "engine/media/sprite.h"
#include "engine/store/device_store.h"
#include "engine/store/persistent_data.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "tests/support/store_fixture.h"

namespace {

using engine::UIVertex;
using engine::Vector2;

class VertexStreams : public ::testing::Test {
protected:
    engine::VirtualClock clock;
    // Builds a 200 by 100 label at font size 20. The expected positions below are worked out from
    // these numbers, so changing them breaks those checks.
    engine::Text* label(const std::string& text) {
        auto* canvas = engine::widgets::canvas("Canvas");
        auto* t = engine::widgets::label("Caption", canvas, text);
        t->rectTransform()->setSizeDelta({200, 100});
        t->setFontSize(20);
        return t;
    }
};

// Lifts each glyph by the square of its centre's x: a bend along a parabola.
class Bend : public engine::BaseMeshEffect {
public:
    float strength = 0.01f;
    void modifyMesh(engine::VertexHelper& vh) override {
        std::vector<UIVertex> stream;
        vh.getUIVertexStream(stream);
        // Goes one quad at a time; the bound g + 6 skips an incomplete group at the end instead of
        // reading past it.
        for (std::size_t g = 0; g + 6 <= stream.size(); g += 6) {
            // Entries 0 and 2 are opposite corners, so their average is the centre. The whole
            // glyph is lifted by one amount and keeps its shape: a centre at x = 20 rises by 0.01
            // * 400 = 4.
            float cx = (stream[g].position.x + stream[g + 2].position.x) / 2.0f;
            for (std::size_t k = 0; k < 6; ++k) stream[g + k].position.y += strength * cx * cx;
        }
        // The helper still holds the original vertices. Without this the bent copy would be added
        // on top of the flat one.
        vh.clear();
        vh.addUIVertexTriangleStream(stream);
    }
};

TEST_F(VertexStreams, ALabelGivesSixVerticesPerCharacterInLines) {
    engine::Text* t = label("AB\nC D");
    t->setAlignment(engine::TextAnchor::UpperCenter);
    engine::GlyphLayout layout = t->layout();
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[1].startCharIdx, 3);  // after "AB" and the break
    auto stream = t->vertexStream();
    // The line break counts as a character and has a quad too: A, B, break, C, blank and D give 36
    // vertices.
    ASSERT_EQ(stream.size(), 6u * 6u);
    // Top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
    const float adv = engine::fontMetrics().advance * 20.0f;
    EXPECT_NEAR(stream[0].position.x, -adv, 1e-4f);  // "AB" centred: A starts one advance left
    EXPECT_NEAR(stream[1].position.x, 0.0f, 1e-4f);
    EXPECT_EQ(stream[2].position.y, stream[3].position.y);
    EXPECT_EQ(stream[0].position.x, stream[5].position.x);
    EXPECT_GT(stream[0].position.y, stream[4].position.y);
    // The rectangle's top is at 100 / 2 = 50. Half of the extra line spacing, 0.15 * 20 / 2 = 1.5,
    // lies above the glyph, so its top is at 48.5.
    EXPECT_NEAR(stream[0].position.y, 50.0f - (1.15f - 1.0f) * 20.0f / 2.0f, 1e-3f);
    // The blank of "C D" is an empty quad.
    EXPECT_EQ(stream[6 * 4].position.x, stream[6 * 4 + 1].position.x);
}

TEST_F(VertexStreams, AMeshEffectBendsTheLabelsVerticesWhileEnabled) {
    engine::Text* t = label("ABCDE");
    t->setAlignment(engine::TextAnchor::MiddleCenter);
    auto flat = t->vertexStream();
    auto* bend = t->gameObject()->addComponent<Bend>();
    // Read after the effect is added, so the later increase comes from the text change and not
    // from attaching the effect.
    int version = t->verticesVersion();
    auto bent = t->vertexStream();
    ASSERT_EQ(bent.size(), flat.size());
    // The middle glyph stays; the outer ones rise, both sides alike.
    EXPECT_FLOAT_EQ(bent[12].position.y, flat[12].position.y);
    EXPECT_GT(bent[0].position.y, flat[0].position.y);
    EXPECT_NEAR(bent[0].position.y - flat[0].position.y, bent[24].position.y - flat[24].position.y, 1e-4f);
    // The label changes: the effect follows.
    t->setText("AB");
    EXPECT_GT(t->verticesVersion(), version);
    auto bentAgain = t->vertexStream();
    EXPECT_EQ(bentAgain.size(), 12u);
    bend->setEnabled(false);
    // With two centred glyphs both sit off the middle and are lifted, so switching the effect off
    // must bring the first one down again.
    EXPECT_LT(t->vertexStream()[0].position.y, bentAgain[0].position.y);
}

TEST_F(VertexStreams, AnImageIsOneQuadInItsColour) {
    auto* canvas = engine::widgets::canvas("Canvas");
    auto* image = engine::widgets::image("Chip", canvas);
    image->rectTransform()->setSizeDelta({40, 20});
    image->setColor(engine::Color(1, 0, 0, 1));
    auto stream = image->vertexStream();
    ASSERT_EQ(stream.size(), 6u);
    // Corners are measured from the image's centre. Unlike a label's quad this one starts at the
    // bottom left, with the top right at index 2.
    EXPECT_EQ(stream[0].position, engine::Vector3(-20, -10, 0));
    EXPECT_EQ(stream[2].position, engine::Vector3(20, 10, 0));
    EXPECT_EQ(stream[0].color, engine::Color32(255, 0, 0, 255));
}

TEST_F(VertexStreams, AButtonSwapsItsSpritesWithThePointer) {
    // Gives each sprite a name, since the checks below tell the states apart by name.
    auto picture = [](const char* name) {
        auto s = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(4, 4));
        s->name = name;
        return s;
    };
    auto* canvas = engine::widgets::canvas("Canvas");
    auto* button = engine::widgets::button("Spin", canvas, "");
    auto* image = button->gameObject()->addComponent<engine::Image>();
    image->setSprite(picture("normal"));
    button->transform()->setPosition({500, 500, 0});
    button->targetGraphic = image;
    button->transition = engine::Selectable::Transition::SpriteSwap;
    button->spriteState.pressedSprite = picture("pressed");
    button->spriteState.highlightedSprite = picture("lit");
    button->spriteState.disabledSprite = picture("off");
    engine::GameObject::create("EventSystem")->addComponent<engine::EventSystem>();

    engine::Input::pressPointer(0, {500, 500});
    clock.step();
    EXPECT_EQ(button->currentSelectionState(), engine::Selectable::SelectionState::Pressed);
    EXPECT_EQ(image->activeSprite()->name, "pressed");
    // The swap changes the sprite on show and leaves the assigned one alone, which is how the
    // button can return to "normal".
    EXPECT_EQ(image->sprite()->name, "normal");
    engine::Input::movePointer(0, {900, 900});  // off the button, still held
    clock.step();
    // Leaving while still held drops the pressed look, and the highlighted sprite is not used
    // either.
    EXPECT_EQ(image->activeSprite()->name, "normal");
    engine::Input::releasePointer(0, {900, 900});
    clock.step();
    EXPECT_EQ(image->activeSprite()->name, "normal");
    button->setInteractable(false);
    // Checked without a step: disabling the button changes the picture at once, not in the next
    // frame.
    EXPECT_EQ(image->activeSprite()->name, "off");
}

TEST(PersistentData, TheFolderIsTheStoresAndMadeOwnerOnly) {
    testsupport::TempFolder root;
    auto dir = root.path() / "nested" / "data";
    // Replaces the process-wide store and keeps the old one so it can be put back. The folder is
    // two levels deep, so its parent has to be created as well.
    auto previous = engine::DeviceStore::installInstance(engine::DeviceStore::openInFolder(dir));
    EXPECT_EQ(engine::persistentDataPath(), dir);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(engine::persistentDataPath(), dir);  // made again
    auto perms = std::filesystem::status(dir).permissions();
    // Masks the nine read, write and execute bits and expects 0700. This is tested on the folder
    // made the second time, so recreating it must restrict access too.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    // Puts the earlier store back so that later tests do not use this temporary folder. The checks
    // above do not abort on failure, so a failed one still reaches this line.
    engine::DeviceStore::installInstance(std::move(previous));
}

}  // namespace
