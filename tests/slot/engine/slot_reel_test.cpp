// One reel on its own: the turn's angles, start delay, recurring turn, cancellation, the random start,
// the probes' point queries, the base link and the setup aids.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/virtual_clock.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "slot/engine/slot_reel.h"
#include "slot/engine/symbol_deformer.h"
#include "slot/toolkit/simple_tween.h"

namespace {

using namespace Spinwell;

std::vector<int> countingStrip(int length) {
    std::vector<int> strip;
    for (int i = 0; i < length; ++i) strip.push_back(i);
    return strip;
}

class SlotReel : public ::testing::Test {
protected:
    // One step is a sixtieth of a second, which lets the tests write times as frame counts: 60
    // frames are one second, 72 are 1.2 s.
    engine::VirtualClock clock_{1.0f / 60.0f};
    SlotGroupBehavior* reel_ = nullptr;
    // turned_ is the unwrapped sum of the drum's movement in degrees, so it runs past 360 where
    // DrumAngle() wraps. highest_ and lowest_ are its extremes and start at 0, the resting angle.
    // build() renews last_ alone; a test that builds again and reads the sums must zero the other
    // three itself.
    double turned_ = 0.0, highest_ = 0.0, lowest_ = 0.0, last_ = 0.0;

    // A strip whose ids are their own positions, so a window names its stop.
    void build(std::vector<int> strip = countingStrip(40), int tiles = 30) {
        reel_ = engine::GameObject::create("Reel")->addComponent<SlotGroupBehavior>();
        reel_->symbOrder = std::move(strip);
        reel_->MakeDefaultRaycasters(3, tiles);
        reel_->CreateSlotCylinder(nullptr, tiles);
        clock_.step();
        last_ = reel_->DrumAngle();
    }

    static SlotGroupBehavior::TurnSettings settings() {
        // With no random spread a turn lasts 0.2 + 2.0 + 0.2 = 2.4 s. The two swing angles differ,
        // so a test can tell the back swing (7) from the overshoot (5) by size.
        SlotGroupBehavior::TurnSettings t;
        t.mainRotTime = 2.0f;
        t.mainRotateTimeRandomize = 0.0f;
        t.inRotTime = 0.2f;
        t.outRotTime = 0.2f;
        t.inRotAngle = 7.0f;
        t.outRotAngle = 5.0f;
        return t;
    }

    // Steps frames, following the drum's turn (up positive) from where tracking began.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock_.step();
            // Takes the shorter way round across the wrap: a reading that goes from 359 to 1 gives
            // -358, and adding 360 makes it +2. This holds only while the drum moves less than
            // half a circle in one frame.
            double d = reel_->DrumAngle() - last_;
            if (d > 180.0) d -= 360.0;
            if (d <= -180.0) d += 360.0;
            last_ = reel_->DrumAngle();
            turned_ += d;
            highest_ = std::max(highest_, turned_);
            lowest_ = std::min(lowest_, turned_);
        }
    }

    bool turnTo(int target, const SlotGroupBehavior::TurnSettings& t = settings()) {
        bool done = false;
        reel_->NextRotateCylinderEase(t, target, [&] { done = true; });
        // The cap of 3600 frames is 60 s of virtual time: a turn that never calls back makes
        // turnTo() return false instead of looping for ever.
        for (int i = 0; i < 60 * 60 && !done; ++i) frames(1);
        return done;
    }

    // Top probe first.
    std::vector<int> probes() const {
        return {reel_->ProbeSymbolId(0), reel_->ProbeSymbolId(1), reel_->ProbeSymbolId(2)};
    }
    std::vector<int> windowAt(int stop) const {
        const auto len = static_cast<int>(reel_->symbOrder.size());
        // The stop is the position under the bottom probe and the strip runs upwards from it,
        // wrapping at its end: stop 39 on the 40 strip gives {1, 0, 39}, top first. The stop must
        // not be negative, since the remainder could then index outside the strip.
        const auto at = [&](int k) { return reel_->symbOrder[static_cast<std::size_t>((stop + k) % len)]; };
        return {at(2), at(1), at(0)};
    }
};

// Thirty tiles make 360 / 30 = 12 degrees each. The drum goes 5 stops plus one whole strip of 40,
// so 45 tiles or 540 degrees, and turning forward counts as negative in turned_.
TEST_F(SlotReel, FiveAheadOnAFortyStripTurns540DegreesPlusSwingAndOvershoot) {
    build();
    engine::LogCapture log;
    reel_->debugreel = true;
    EXPECT_FLOAT_EQ(reel_->AnglePerTileDeg(), 12.0f);
    ASSERT_TRUE(turnTo(5));
    EXPECT_NEAR(highest_, 7.0, 1e-3);             // the back swing
    EXPECT_NEAR(lowest_, -(540.0 + 5.0), 1e-3);   // past the target by the out-angle
    EXPECT_NEAR(turned_, -540.0, 1e-9);           // settled exactly on it
    EXPECT_TRUE(log.contains("Reel, angleX : 540"));
    EXPECT_EQ(reel_->CurrOrderPosition(), 5);
    EXPECT_EQ(reel_->NextOrderPosition(), -1);
    // The top probe starts on sector 2 and 45 tiles pass it, so it ends on 47 mod 30 = 17.
    EXPECT_EQ(reel_->TopSector(), (2 + 45) % 30);
    EXPECT_EQ(probes(), windowAt(5));
    EXPECT_FALSE(reel_->IsTurning());
}

// The target equals the start, so the distance is made of whole strips alone: 40 tiles of 12
// degrees are 480, and a multiplier m of 0 or more gives (1 + m) * 480, for example 1440 for 2.
TEST_F(SlotReel, TurnToTheCurrentPositionIsOneStripPlusTheMultiplierLengths) {
    struct Case {
        int multiplier;
        double degrees;
    };
    // A negative multiplier set after the checks counts as none.
    for (const Case c : {Case{0, 480.0}, Case{1, 960.0}, Case{2, 1440.0}, Case{-3, 480.0}}) {
        build();
        reel_->spinSpeedMultiplier = c.multiplier;
        turned_ = highest_ = lowest_ = 0.0;
        ASSERT_TRUE(turnTo(0));
        EXPECT_NEAR(turned_, -c.degrees, 1e-9) << c.multiplier;
        EXPECT_EQ(reel_->CurrOrderPosition(), 0);
        EXPECT_EQ(probes(), windowAt(0)) << c.multiplier;
        engine::destroy(reel_->gameObject());
        clock_.step();
    }
}

// The pairs cover strips shorter than, longer than and equal to the ring. A reel makes its 25
// turns without a rebuild, so a position that slipped by one tile would spoil the turns after it
// as well.
TEST_F(SlotReel, ProbesReadTheStripWindowForAnyRingAndStripLength) {
    struct Case {
        int tiles, strip;
    };
    auto t = settings();
    t.mainRotTime = 0.3f;
    for (const Case c : {Case{9, 5}, Case{9, 40}, Case{30, 7}, Case{30, 100}, Case{12, 12}}) {
        build(countingStrip(c.strip), c.tiles);
        int target = 0;
        for (int turn = 0; turn < 25; ++turn) {
            // The growing step also brings repeats: on the strip of 5 the targets begin 3, 3, 0,
            // so the second turn is asked for the stop it is already on.
            target = (target + 7 * turn + 3) % c.strip;
            ASSERT_TRUE(turnTo(target, t));
            ASSERT_EQ(probes(), windowAt(target)) << c.tiles << " tiles, strip " << c.strip << ", turn " << turn;
        }
        engine::destroy(reel_->gameObject());
        clock_.step();
    }
}

TEST_F(SlotReel, StartDelaySpreadOfFiftyPercentActsAsTwenty) {
    build();
    reel_->spinStartDelay = 1.0f;
    reel_->spinStartRandomize = 50.0f;  // past the checks: the turn clamps it again
    // The one value in the sequence is the highest a 32-bit draw can give, so the delay takes the
    // upper end of its spread: 1 s + 20 % = 1.2 s.
    engine::ScopedRandomSource top(std::make_unique<engine::SequenceRandomSource>(std::vector<std::uint32_t>{0xFFFFFFFFu}));
    bool done = false;
    reel_->NextRotateCylinderEase(settings(), 3, [&] { done = true; });
    frames(69);  // 1.15 s
    EXPECT_EQ(turned_, 0.0);
    frames(6);  // 1.25 s: the delay drawn at its top was 1.2 s, not 1.5 s
    // 0.05 s into the turn the drum is still in its back swing, which goes the positive way; hence
    // greater than 0 and not less.
    EXPECT_GT(turned_, 0.0);
    while (!done) frames(1);
    EXPECT_EQ(probes(), windowAt(3));
}

TEST_F(SlotReel, WithoutATargetTheDrumTurnsWholeStripsUntilOneIsSet) {
    build();
    auto t = settings();
    t.mainRotTime = 1.0f;
    bool done = false;
    reel_->NextRotateCylinderEase(t, -1, [&] { done = true; });
    frames(60 * 4);
    EXPECT_FALSE(done);
    EXPECT_TRUE(reel_->IsTurning());
    EXPECT_LT(turned_, -2.0 * 480.0);
    reel_->SetNextOrder(7);
    reel_->SetNextOrder(9);  // one is set already
    EXPECT_EQ(reel_->NextOrderPosition(), 7);
    for (int i = 0; i < 60 * 10 && !done; ++i) frames(1);
    ASSERT_TRUE(done);
    EXPECT_EQ(reel_->CurrOrderPosition(), 7);
    EXPECT_EQ(probes(), windowAt(7));
    // Whole strips drop out of the remainder, however many went by before the target was set, and
    // what is left is the way from stop 0 to stop 7: 84 degrees.
    EXPECT_NEAR(std::fmod(-turned_, 480.0), 7 * 12.0, 1e-6);
}

TEST_F(SlotReel, CancelMidTurnStopsOnAWholeStopWithoutItsCallback) {
    build();
    bool done = false;
    reel_->NextRotateCylinderEase(settings(), 20, [&] { done = true; });
    frames(72);  // 1.2 s: past the swing, inside the main turn
    ASSERT_LT(turned_, -100.0);
    reel_->CancelRotation();
    EXPECT_FALSE(reel_->IsTurning());
    EXPECT_EQ(reel_->NextOrderPosition(), -1);
    const double at = reel_->DrumAngle();
    frames(60 * 5);
    EXPECT_FALSE(done);
    EXPECT_EQ(reel_->DrumAngle(), at);
    for (const auto& tween : SimpleTween::tweenObjects())
        EXPECT_TRUE(tween->IsFree || tween->ownerObject.get() != reel_->gameObject());
    // The drum rests on the stop it had reached, and the probes read it.
    const int stop = reel_->CurrOrderPosition();
    EXPECT_NE(stop, 0);
    // std::remainder measures to the nearest multiple of 12, so an angle a hair short of a stop
    // gives a value near 0, where fmod would give one near 12.
    EXPECT_NEAR(std::remainder(turned_, 12.0), 0.0, 1e-6);
    EXPECT_EQ(probes(), windowAt(stop));
    // The next turn lands where it is told.
    ASSERT_TRUE(turnTo(11));
    EXPECT_EQ(probes(), windowAt(11));
}

// No frame is stepped between building the drum and reading it, so the start position must be set
// inside CreateSlotCylinder(). The two draws end on top sectors 41 mod 30 = 11 and 42 mod 30 = 12.
TEST_F(SlotReel, RandomStartTurnsAtOnceToTheDrawnStop) {
    struct Case {
        std::uint32_t raw;
        int stop;
        int top;
    };
    // The top draw is the strip's last stop; stop 0 from 0 is a whole strip (40 tiles) round.
    for (const Case c : {Case{0xFFFFFFFFu, 39, (2 + 39) % 30}, Case{0u, 0, (2 + 40) % 30}}) {
        engine::ScopedRandomSource source(std::make_unique<engine::SequenceRandomSource>(std::vector<std::uint32_t>{c.raw}));
        reel_ = engine::GameObject::create("Reel")->addComponent<SlotGroupBehavior>();
        reel_->symbOrder = countingStrip(40);
        reel_->randomStartPosition = true;
        reel_->MakeDefaultRaycasters(3, 30);
        reel_->CreateSlotCylinder(nullptr, 30);
        EXPECT_EQ(reel_->CurrOrderPosition(), c.stop);
        EXPECT_EQ(reel_->TopSector(), c.top);
        EXPECT_EQ(probes(), windowAt(c.stop));
        engine::destroy(reel_->gameObject());
        clock_.step();
    }
}

TEST_F(SlotReel, ProbesFindTheFrontTileByItsCollider) {
    // At stop 0 the bottom probe reads tile 00 (id 9), the middle one tile 01 (id 1) and the top
    // one tile 02 (id 9). The id 9 is thus found twice, while 4 is on the strip but outside the
    // window.
    build({9, 1, 9, 2, 3, 4, 5});
    std::vector<SlotSymbol*> found;
    ASSERT_TRUE(reel_->HasSymbolInAnyRayCaster(9, found));
    ASSERT_EQ(found.size(), 2u);  // top probe first
    EXPECT_EQ(found[0]->name(), "SlotSymbol: 02");
    EXPECT_EQ(found[1]->name(), "SlotSymbol: 00");
    EXPECT_FALSE(reel_->HasSymbolInAnyRayCaster(4, found));
    EXPECT_TRUE(found.empty());
    // The point query takes the nearest collider: without the front tile's, the one on the far side
    // of the drum (180 degrees round) is hit.
    SlotSymbol* front = reel_->GetSymbol(1);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->name(), "SlotSymbol: 01");
    front->getComponent<engine::BoxCollider2D>()->setEnabled(false);
    ASSERT_NE(reel_->GetSymbol(1), nullptr);
    // Half a turn is 180 / 12 = 15 tiles, so tile 1 + 15 = 16 lies behind tile 01.
    EXPECT_EQ(reel_->GetSymbol(1)->name(), "SlotSymbol: 16");
    reel_->Tiles()[16]->getComponent<engine::BoxCollider2D>()->setEnabled(false);
    EXPECT_EQ(reel_->GetSymbol(1), nullptr);
    EXPECT_EQ(reel_->ProbeSymbolId(1), -1);
}

TEST_F(SlotReel, BaseLinkAlignsTheStartToTheLastProbe) {
    // The first height lies within the drum's radius and is taken over; the second lies beyond it,
    // where no tile can reach, so the drum keeps the default height and logs the reason.
    for (const float height : {-2.0f, 100.0f}) {
        engine::LogCapture log;
        reel_ = engine::GameObject::create("Reel")->addComponent<SlotGroupBehavior>();
        reel_->symbOrder = countingStrip(40);
        reel_->baseLink = true;
        reel_->MakeDefaultRaycasters(3, 30);
        const float plain = reel_->RayCasters()[2]->transform()->localPosition().y;
        reel_->RayCasters()[2]->transform()->setLocalPosition({0.0f, height, -1.0f});
        reel_->CreateSlotCylinder(nullptr, 30);
        const float tile0 = reel_->Tiles()[0]->transform()->position().y;
        if (height < reel_->Radius()) {
            EXPECT_NEAR(tile0, height, 1e-4f);
            EXPECT_FALSE(log.contains("Base Rc position out of reel radius"));
        } else {
            EXPECT_NEAR(tile0, plain, 1e-4f);
            EXPECT_TRUE(log.contains("Base Rc position out of reel radius"));
        }
        engine::destroy(reel_->gameObject());
        clock_.step();
    }
}

TEST_F(SlotReel, SetupAids) {
    engine::LogCapture log;
    reel_ = engine::GameObject::create("Reel")->addComponent<SlotGroupBehavior>();
    EXPECT_FALSE(reel_->CheckRaycasters());
    EXPECT_TRUE(log.contains("need to setup raycasters"));
    for (int i = 0; i < 3; ++i)
        engine::GameObject::create("Probe" + std::to_string(i), reel_->gameObject())->addComponent<RayCaster>();
    reel_->SetDefaultChildRaycasters();
    ASSERT_EQ(reel_->RayCasters().size(), 3u);
    EXPECT_EQ(reel_->RayCasters()[2]->name(), "Probe2");
    EXPECT_EQ(reel_->GetRaycasterIndex(reel_->RayCasters()[1].get()), 1);
    EXPECT_EQ(reel_->GetRaycasterIndex(nullptr), -1);
    EXPECT_TRUE(reel_->CheckRaycasters());
    engine::destroy(reel_->RayCasters()[1]->gameObject());
    clock_.step();
    EXPECT_FALSE(reel_->CheckRaycasters());
    EXPECT_TRUE(log.contains("1)raycaster - null; "));

    std::vector<SlotIcon> icons(2);
    icons[0].name = "seven";
    icons[1].name = "bar";
    // Names become indexes into icons: bar is 1 and seven is 0. plum has no icon, so it is logged
    // and left out, and the strip gets three entries, not four.
    reel_->SetReelGrid({"bar", "plum", "seven", "bar"}, &icons);
    EXPECT_EQ(reel_->symbOrder, (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(log.contains("Symbol plum not found in sprites."));
    EXPECT_EQ(reel_->OrderToJsonString(), R"({"list":[1,0,1]})");
    EXPECT_EQ(reel_->OrderTostring(), "1, 0, 1");
    EXPECT_FALSE(reel_->SetOrderFromJson(2));
    EXPECT_TRUE(log.contains("orderJsonString : empty"));
    EXPECT_TRUE(log.contains(R"(old reel symborder json: {"list":[1,0,1]})"));
    reel_->orderJsonString = R"({"list":[0,0,1,1]})";
    EXPECT_TRUE(reel_->SetOrderFromJson(2));
    EXPECT_EQ(reel_->symbOrder, (std::vector<int>{0, 0, 1, 1}));
    reel_->orderJsonString = R"({"list":[0,7]})";  // 7 names no symbol: the strip stays
    EXPECT_FALSE(reel_->SetOrderFromJson(2));
    EXPECT_EQ(reel_->symbOrder, (std::vector<int>{0, 0, 1, 1}));

    // One triple per stop, wrapping at the end: on {0, 0, 1, 1} the triple from stop 3 is 1, 0, 0.
    // It is also the last, which is what the highest draw picks below.
    reel_->CreateTriples();
    ASSERT_EQ(reel_->triples.size(), 4u);
    EXPECT_EQ(reel_->triples[3].ToString(), "1, 0, 0");
    engine::ScopedRandomSource top(std::make_unique<engine::SequenceRandomSource>(std::vector<std::uint32_t>{0xFFFFFFFFu}));
    EXPECT_EQ(reel_->GetRandomTriple().ToString(), "1, 0, 0");
}

TEST_F(SlotReel, StripCursorWrapsAndTilesShowTheStripFromItsStart) {
    build({4, 5, 6});
    // 30 tiles over a strip of 3: tile i shows strip[i mod 3] and the cursor is back at its start.
    for (int i = 0; i < reel_->TileCount(); ++i) EXPECT_EQ(reel_->Tiles()[static_cast<std::size_t>(i)]->IconID(), 4 + i % 3);
    // GetNextSymb() hands out positions on the strip, not ids: 0, 1, 2 and not 4, 5, 6. It begins
    // at 0 because the 30 tiles used the strip exactly ten times.
    EXPECT_EQ(reel_->GetNextSymb(), 0);
    EXPECT_EQ(reel_->GetNextSymb(), 1);
    EXPECT_EQ(reel_->GetNextSymb(), 2);
    EXPECT_EQ(reel_->GetNextSymb(), 0);
}

TEST_F(SlotReel, AReelWithoutStripOrProbesAnswersAtOnce) {
    engine::LogCapture log;
    reel_ = engine::GameObject::create("Bare")->addComponent<SlotGroupBehavior>();
    reel_->debugreel = true;
    reel_->CreateSlotCylinder(nullptr, 30);
    bool done = false;
    // The callback has to come from inside this call, since no frame is stepped after it. A caller
    // waiting for the reel would otherwise be left waiting.
    reel_->NextRotateCylinderEase(settings(), 4, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(reel_->IsTurning());
    EXPECT_TRUE(log.contains("Bare: no strip or no drum, the reel does not turn"));
    EXPECT_EQ(reel_->GetSymbol(0), nullptr);
}

TEST(SlotTile, SpeedBlurAndHidingThroughWhicheverRendererItHas) {
    engine::VirtualClock clock{0.5f};
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    SlotIcon icon;
    icon.iconSprite = engine::Sprite::wholeTexture(texture);
    icon.iconBlur = engine::Sprite::wholeTexture(texture);
    SlotIcon sharp;
    sharp.iconSprite = icon.iconSprite;
    std::vector<SlotIcon> list(5);
    list[3] = icon;
    list[4] = sharp;
    const SlotIconList icons = std::make_shared<const std::vector<SlotIcon>>(std::move(list));

    auto* go = engine::GameObject::create("Tile");
    auto* sr = go->addComponent<engine::SpriteRenderer>();
    auto* tile = go->addComponent<SlotSymbol>();
    tile->SetIcon(icons, 3);
    // This frame gives the tile a position to measure from; the next one then sees a move of
    // sqrt(9 + 16) = 5 units in 0.5 s.
    clock.step();
    go->transform()->setPosition({3.0f, 4.0f, 0.0f});
    clock.step();
    EXPECT_FLOAT_EQ(tile->speed, 10.0f);  // 5 units in half a second
    tile->SetIcon(true);
    EXPECT_EQ(sr->sprite(), icon.iconBlur);
    tile->SetIcon(icons, 4);
    tile->SetIcon(true);  // no blurred picture: the normal one
    EXPECT_EQ(sr->sprite(), sharp.iconSprite);
    tile->HideSymbol();
    EXPECT_FALSE(sr->enabled());
    tile->ShowSymbol();
    EXPECT_TRUE(sr->enabled());

    // A bent tile without a sprite renderer hides through its mesh renderer.
    auto* bent = engine::GameObject::create("Bent");
    auto* mr = bent->addComponent<engine::MeshRenderer>();
    bent->addComponent<IconSpriteDeformerMesh>();
    auto* bentTile = bent->addComponent<SlotSymbol>();
    bentTile->SetIcon(icons, 3);
    bentTile->HideSymbol();
    EXPECT_FALSE(mr->enabled());
    bentTile->ShowSymbol();
    EXPECT_TRUE(mr->enabled());
}

}  // namespace
