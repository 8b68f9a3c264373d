// The win effects a tile copies while its win is shown, on the tiny machine: blink and pulse
// timings, restoring what they change when cut short, the jump's clone, the sequence animation's
// hiding, and which template a tile picks (its symbol's own first, then the slot's).
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/render/sprite_renderer.h"
#include "slot/engine/win_effects.h"
#include "tests/slot/engine/slot_fixture.h"

namespace {

using namespace Spinwell;

// The sprites differ only by name, and the name is what later tests compare to tell whose picture
// an effect shows.
engine::SpriteRef picture(const std::string& name) {
    auto sprite = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(8, 8), 8.0f);
    sprite->name = name;
    return sprite;
}

// Fixture for the effect tests. It adds to the slot built by the base class an inactive object
// holding effect templates, and two jump targets. A test registers a template with addTemplate,
// plays it on a tile with show, and measures it with playTime. Templates themselves are not
// played: each test looks at the copy that the tile holds as its win object.
class WinEffects : public slottest::SlotSpin {
protected:
    engine::GameObject* templates_ = nullptr;
    engine::GameObject* ownTemplate_ = nullptr;
    engine::GameObject* top_ = nullptr;
    engine::GameObject* bottom_ = nullptr;

    void SetUp() override {
        // At 60 frames a second the 0.07 s tolerance of the timing tests is about four frames.
        clock_.setFrameLength(1.0f / 60.0f);
        build(1000, [&] {
            auto* go = slot_->gameObject();
            templates_ = engine::GameObject::create("WinEffects", go);
            // The parent is inactive, so the templates below it stay dormant and only the copies
            // handed to tiles run.
            templates_->setActive(false);
            // Symbols of even id blink on "spritescale" by a template of their own.
            ownTemplate_ = engine::GameObject::create("own", templates_);
            // The tag is longer than the "spritescale" the tests ask for, yet the lookup finds it,
            // so tags are not compared for plain equality. It carries a blink where the slot's own
            // "spritescale" template is a pulse, so the type of the copy tells which of the two
            // was picked.
            ownTemplate_->addComponent<WinSpriteBlinkBehavior>()->winTag = "spritescale_own";
            for (std::size_t id = 0; id < machine_.symbols.size(); ++id) {
                SlotIcon icon;
                icon.iconSprite = picture(machine_.symbols[id].name);
                // Every even symbol shares the one template object; odd symbols have none and must
                // use the slot's list.
                if (id % 2 == 0) icon.privateWinBehaviors.emplace_back(ownTemplate_);
                slot_->slotIcons.push_back(icon);
            }
            top_ = engine::GameObject::create("TopJump", go);
            // The two targets lie at different heights, 6 and -8, so the height a jump reaches
            // shows which one it took.
            top_->transform()->setPosition({0.0f, 6.0f, 0.0f});
            bottom_ = engine::GameObject::create("BottomJump", go);
            bottom_->transform()->setPosition({0.0f, -8.0f, 0.0f});
            slot_->topJumpTarget = top_->transform();
            slot_->bottomJumpTarget = bottom_->transform();
        });
    }

    template <class T>
    T* addTemplate(const std::string& tag, bool withRenderer = false) {
        auto* g = engine::GameObject::create(tag, templates_);
        // Blink and sequence animation are checked through a renderer on the copy, so their
        // templates need one. The pulse changes the tile's own scale and does without.
        if (withRenderer) g->addComponent<engine::SpriteRenderer>()->setSprite(picture("glow"));
        auto* b = g->addComponent<T>();
        b->winTag = tag;
        // This list is the one a tile falls back to when its symbol has no template for the tag.
        slot_->winSymbolBehaviors.emplace_back(g);
        return b;
    }

    SlotSymbol* tile(int reel = 0, int row = 1) const {
        return slot_->slotGroupsBeh[static_cast<std::size_t>(reel)]->GetSymbol(row);
    }

    // The tile shows the effect for `tag`; the copy plays from its first frame.
    template <class T>
    T* show(const std::string& tag, SlotSymbol* t = nullptr) {
        // With no tile given, the default is the middle row of the first reel, so tests that call
        // tile() afterwards look at the same one.
        if (!t) t = tile();
        t->ShowWinTemplate(tag);
        clock_.step();
        auto* w = t->WinObject();
        // Null means either that no template was found or that the copy is of another type, so a
        // null check also proves which template was chosen.
        return w ? w->getComponent<T>() : nullptr;
    }

    // Seconds from the first frame until `playing` turns false.
    template <class E>
    float playTime(E* effect) {
        // Starts at one frame because show has already stepped the clock once. The 10 s cap turns
        // an effect that never ends into a failed time check instead of a hanging test.
        float seconds = clock_.frameLength();
        while (effect->Playing() && seconds < 10.0f) {
            clock_.step();
            seconds += clock_.frameLength();
        }
        return seconds;
    }
};

TEST_F(WinEffects, BlinkAndPulseTakeHalfASecondAndThreeTenthsPerPair) {
    struct Case {
        int count;
        float blink, pulse;
    };
    // A blink pair takes 0.5 s and a pulse pair 0.3 s, so a count of 3 gives 1.5 s and 0.9 s.
    // Counts of 0 and -4 play one pair, just like 1.
    for (const Case c : {Case{3, 1.5f, 0.9f}, Case{0, 0.5f, 0.3f}, Case{-4, 0.5f, 0.3f}, Case{1, 0.5f, 0.3f}}) {
        // The count is part of the tag because templates of earlier rounds stay in the slot's
        // list; a repeated tag could pick one of them.
        auto* blinkTemplate = addTemplate<WinSpriteBlinkBehavior>("blink" + std::to_string(c.count), true);
        blinkTemplate->count = c.count;
        auto* blink = show<WinSpriteBlinkBehavior>(blinkTemplate->winTag);
        ASSERT_NE(blink, nullptr);
        auto* glow = blink->getComponent<engine::SpriteRenderer>();
        // At 0.2 s the first blink pair is still running, so the alpha must be below 1. These 0.2
        // s are added back to the measured time below.
        clock_.advance(0.2f);
        EXPECT_LT(glow->color().a, 1.0f) << c.count;
        // Each tween ends in the frame its successor first steps in, so a frame or two either way.
        const float blinkTime = playTime(blink) + 0.2f;
        EXPECT_NEAR(blinkTime, c.blink, 0.07f) << c.count;
        // The blink must leave the copy fully opaque, whatever alpha its last tween passed
        // through.
        EXPECT_FLOAT_EQ(glow->color().a, 1.0f);

        auto* pulseTemplate = addTemplate<WinSpriteScaleBehavior>("pulse" + std::to_string(c.count));
        pulseTemplate->count = c.count;
        auto* pulse = show<WinSpriteScaleBehavior>(pulseTemplate->winTag);
        ASSERT_NE(pulse, nullptr);
        const float pulseTime = playTime(pulse);
        EXPECT_NEAR(pulseTime, c.pulse, 0.07f) << c.count;
        // Takes the pulse off, so the next count starts on a tile without an effect.
        tile()->DestroyWinObject();
    }
}

TEST_F(WinEffects, BlinkDrawsAboveTheTileWithTheNextSortingOffset) {
    auto* blinkTemplate = addTemplate<WinSpriteBlinkBehavior>("blink", true);
    (void)blinkTemplate;
    tile()->getComponent<engine::SpriteRenderer>()->setSortingOrder(10);
    // The offset is static and shared by all effects, so it is set here to make the result
    // independent of earlier shows. The blink moves it from 41 to 42 and draws at 10 + 42 = 52.
    WinSymbolBehavior::AddSortingOrder = 41;
    auto* blink = show<WinSpriteBlinkBehavior>("blink");
    EXPECT_EQ(blink->getComponent<engine::SpriteRenderer>()->sortingOrder(), 10 + 42);
    // The tile's own order is reported without the offset.
    EXPECT_EQ(blink->SymbolSortingOrder(), 10);
    EXPECT_EQ(blink->Symbol(), tile());
    EXPECT_EQ(blink->Slot(), slot_);
    ASSERT_TRUE(blink->SymbolSprite());
    EXPECT_EQ(blink->SymbolSprite()->name, tile()->Icon()->iconSprite->name);
}

TEST_F(WinEffects, PulseCutShortRestoresTheTileScaleIncludingDepth) {
    addTemplate<WinSpriteScaleBehavior>("pulse");
    // Depth differs from width and height, so a restore that copied one factor to all three axes
    // would be caught.
    tile()->transform()->setLocalScale({2.0f, 2.0f, 3.0f});
    auto* pulse = show<WinSpriteScaleBehavior>("pulse");
    ASSERT_NE(pulse, nullptr);
    // 0.4 s is past the first 0.3 s pair, so the cut falls in the middle of a later one, with the
    // tile enlarged.
    clock_.advance(0.4f);
    const engine::Vector3 during = tile()->transform()->localScale();
    EXPECT_GT(during.x, 2.0f);
    // The pulse grows the tile by at most a tenth of its saved scale: 2.0 becomes 2.2. The small
    // extra allows for float rounding.
    EXPECT_LE(during.x, 2.2f + 1e-4f);
    EXPECT_FLOAT_EQ(during.y, during.x);
    // While it runs, the pulse writes a depth of 1, so the saved 3 must be put back explicitly
    // when it ends.
    EXPECT_FLOAT_EQ(during.z, 1.0f);
    tile()->DestroyWinObject();
    clock_.step();  // the copy goes at the end of the frame
    const engine::Vector3 cut = tile()->transform()->localScale();
    EXPECT_FLOAT_EQ(cut.x, 2.0f);
    EXPECT_FLOAT_EQ(cut.y, 2.0f);
    EXPECT_FLOAT_EQ(cut.z, 3.0f);
    clock_.advance(1.0f);  // nothing left running writes the scale again
    EXPECT_FLOAT_EQ(tile()->transform()->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(tile()->transform()->localScale().z, 3.0f);

    // Played to its end it also comes back to the saved scale.
    show<WinSpriteScaleBehavior>("pulse");
    clock_.advance(1.2f);
    EXPECT_FLOAT_EQ(tile()->transform()->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(tile()->transform()->localScale().z, 3.0f);
}

TEST_F(WinEffects, JumpWithoutTargetsMakesNoClone) {
    addTemplate<WinJumpBehavior>("jump");
    // Only the top target is removed and the bottom one stays, so one missing target is enough to
    // prevent the clone.
    slot_->topJumpTarget = nullptr;
    auto* jump = show<WinJumpBehavior>("jump");
    ASSERT_NE(jump, nullptr);
    EXPECT_FALSE(jump->TweenClone());
    EXPECT_TRUE(jump->gameObject()->childObjects().empty());
    // Longer than a whole jump, which is over within about 1.4 s, so a clone made late would be
    // noticed as well.
    clock_.advance(1.5f);
    EXPECT_TRUE(jump->gameObject()->childObjects().empty());
}

// Follows one jump along its timeline, counted from the first frame: doubled in size by 0.2 s, at
// the top target's height of 6 by 0.7 s, falling and shrinking at 1.1 s, and destroyed by 1.35 s.
TEST_F(WinEffects, JumpClimbsToTheTopTargetFallsAndIsGoneAfterTheFall) {
    addTemplate<WinJumpBehavior>("jump");
    tile()->getComponent<engine::SpriteRenderer>()->setSortingOrder(10);
    auto* jump = show<WinJumpBehavior>("jump");
    ASSERT_NE(jump, nullptr);
    // The handle tests false once its object is destroyed, which is how the end of the jump is
    // detected without touching a dead object.
    const SceneObject clone = jump->TweenClone();
    ASSERT_TRUE(clone);
    auto* sr = clone->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    EXPECT_EQ(sr->sprite()->name, tile()->Icon()->iconSprite->name);
    EXPECT_GT(sr->sortingOrder(), 10);
    clock_.advance(0.2f);
    EXPECT_NEAR(clone->transform()->localScale().x, 2.0f, 0.05f);
    clock_.advance(0.5f);
    EXPECT_NEAR(clone->transform()->position().y, 6.0f, 0.05f);
    clock_.advance(0.4f);
    ASSERT_TRUE(clone);
    EXPECT_LT(clone->transform()->position().y, 6.0f);
    EXPECT_LT(clone->transform()->localScale().x, 2.0f);
    clock_.advance(0.25f);
    EXPECT_FALSE(clone);
}

TEST_F(WinEffects, JumpCutShortDuringTheFallDestroysTheCloneAtOnce) {
    addTemplate<WinJumpBehavior>("jump");
    auto* jump = show<WinJumpBehavior>("jump");
    const SceneObject clone = jump->TweenClone();
    // 0.9 s lies between the arrival at the top (by 0.7 s) and the normal end (by 1.35 s), so the
    // cut comes during the fall.
    clock_.advance(0.9f);
    ASSERT_TRUE(clone);
    tile()->DestroyWinObject();
    // Destruction may be immediate or only marked for the end of the frame; both count as at once.
    // After the next step the handle must be empty.
    EXPECT_TRUE(!clone || clone->isPendingDestroy());
    clock_.step();
    EXPECT_FALSE(clone);
}

TEST_F(WinEffects, SequenceAnimationHidesTheTileOnlyWhenAsked) {
    // hideSymbol is left untouched on this template, so the test also fixes hiding as the default.
    auto* hiding = addTemplate<WinSpriteSeqAnimBehavior>("seqanim_hide", true);
    auto* keeping = addTemplate<WinSpriteSeqAnimBehavior>("seqanim_keep", true);
    keeping->hideSymbol = false;
    (void)hiding;
    auto* tileRenderer = tile()->getComponent<engine::SpriteRenderer>();
    // The keeping variant goes first, while the tile's renderer is still enabled, so a wrong hide
    // would show.
    auto* shown = show<WinSpriteSeqAnimBehavior>("seqanim_keep");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(tileRenderer->enabled());
    EXPECT_EQ(shown->getComponent<engine::SpriteRenderer>()->sortingOrder(),
              tile()->GetSortingOrder() + WinSymbolBehavior::AddSortingOrder);
    show<WinSpriteSeqAnimBehavior>("seqanim_hide");
    EXPECT_FALSE(tileRenderer->enabled());
    tile()->DestroyWinObject();
    // Checked with no frame in between: the tile must be visible again as soon as the effect is
    // taken off.
    EXPECT_TRUE(tileRenderer->enabled());
}

TEST_F(WinEffects, ATileTakesItsSymbolsOwnTemplateBeforeTheSlots) {
    addTemplate<WinSpriteScaleBehavior>("spritescale");
    addTemplate<WinJumpBehavior>("jump");
    const auto& icons = slot_->Icons();
    EXPECT_EQ(icons[0].GetWinTemplate("spritescale"), ownTemplate_);
    // The icon's lookup covers only its own templates and gives null even though the slot has a
    // "jump"; the fallback to the slot's list happens in the tile.
    EXPECT_EQ(icons[0].GetWinTemplate("jump"), nullptr);
    EXPECT_EQ(icons[1].GetWinTemplate("spritescale"), nullptr);
    SlotSymbol *even = nullptr, *odd = nullptr;
    // Which symbols are on screen depends on the strips, so all nine tiles are scanned and the
    // last one of each parity is kept. The checks below stop the test if either kind is absent.
    for (int reel = 0; reel < 3; ++reel)
        for (int row = 0; row < 3; ++row) (tile(reel, row)->IconID() % 2 == 0 ? even : odd) = tile(reel, row);
    ASSERT_NE(even, nullptr);
    ASSERT_NE(odd, nullptr);
    EXPECT_NE(show<WinSpriteBlinkBehavior>("spritescale", even), nullptr);
    // A tag no own template carries falls back to the slot's list.
    EXPECT_NE(show<WinJumpBehavior>("jump", even), nullptr);
    EXPECT_NE(show<WinSpriteScaleBehavior>("spritescale", odd), nullptr);
    // Nothing carries the tag: no effect object.
    odd->ShowWinTemplate("nothing");
    EXPECT_FALSE(odd->HasWinObject());
}

TEST_F(WinEffects, ParticlesAreACopyOfTheTemplateBesideTheTile) {
    auto* stars = engine::GameObject::create("Stars", templates_);
    stars->addComponent<engine::SpriteRenderer>();
    SlotSymbol* t = tile();
    // Switching on with a null template must leave the tile without particles.
    t->ShowParticles(true, nullptr);
    EXPECT_FALSE(t->HasParticles());
    t->ShowParticles(true, stars);
    ASSERT_TRUE(t->HasParticles());
    const auto copies = engine::GameObject::findAll("Stars(Clone)");
    ASSERT_EQ(copies.size(), 1u);
    // The copy is a sibling of the tile, not its child, placed at the tile's height.
    EXPECT_EQ(copies[0]->parent(), t->gameObject()->parent());
    EXPECT_NEAR(copies[0]->transform()->position().y, t->transform()->position().y, 1e-4f);
    t->ShowParticles(true, stars);  // already on: no second copy
    EXPECT_EQ(engine::GameObject::findAll("Stars(Clone)").size(), 1u);
    t->ShowParticles(false, stars);
    EXPECT_FALSE(t->HasParticles());
    // The tile lets go of the particles at once, but the object itself lasts until the frame ends,
    // so the clock steps before the search by name.
    clock_.step();
    EXPECT_TRUE(engine::GameObject::findAll("Stars(Clone)").empty());
}

}  // namespace
