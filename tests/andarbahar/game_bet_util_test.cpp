// The chip refresh, the chip glows and the end-of-round coin flight, on small tables of objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "andarbahar/game_bet_util.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/particle_system.h"
#include "engine/ui/rect_transform.h"

namespace {

using namespace Quillnet;

// Runs the chip and coin helpers of GameBetUtil on objects built by hand, with a virtual clock in
// place of real time. Chips keeps the selection, the current glow and the stake between calls, and
// its handlers write results back, so one refresh starts from what the last one left. Flight
// builds two areas, three seats and a user; place fills the pile, fly starts the flight, and
// advancing the clock shows the coins on their way and after landing.
class Chips : public ::testing::Test {
protected:
    engine::VirtualClock clock;
    engine::LogCapture log;
    ChipList buttons;
    GlowList glows;
    engine::Handle<engine::GameObject> selected;
    engine::Handle<engine::ParticleSystem> current;
    std::string betAmount = "?";
    std::vector<std::string> calls;

    void SetUp() override {
        // The object name is the only place that holds a chip's value here, so the amounts the
        // tests expect come from it.
        for (const char* value : {"10", "50", "100", "500"}) {
            auto* chip = engine::GameObject::create(value);
            buttons.emplace_back(chip->addComponent<engine::Button>());
            auto* glow = engine::GameObject::create("Glow", chip)->addComponent<engine::ParticleSystem>();
            glow->playOnAwake = false;
            glows.emplace_back(glow);
        }
        clock.step();
    }

    // Each handler logs its call, so a test can check arguments and order together. The first two
    // also store what they get for the next refresh.
    ChipHandlers handlers() {
        return {[this](int v) {
                    betAmount = std::to_string(v);
                    calls.push_back("buttonclick " + betAmount);
                },
                [this](engine::GameObject* g) {
                    selected = g;
                    calls.push_back("clickedbutton " + (g ? g->name() : std::string("none")));
                },
                [this](int i) { calls.push_back("coininstantate " + std::to_string(i)); }};
    }
    void refresh(const std::string& wallet, bool gameStart = true) {
        GameBetUtil::UpdateButtonInteractability(wallet, buttons, glows, selected, current, gameStart, handlers(),
                                                 betAmount);
    }
    std::vector<bool> enabled() const {
        std::vector<bool> out;
        for (const auto& b : buttons) out.push_back(b->interactable());
        return out;
    }
    engine::GameObject* chip(int i) { return buttons[i]->gameObject(); }
};

TEST_F(Chips, TheWalletEnablesTheChipsItCoversAndReselectsTheChosenOne) {
    selected = chip(2);
    refresh("100");
    // The wallet of 100 covers 10, 50 and also 100, since an equal value counts as covered; 500 is
    // too dear.
    EXPECT_THAT(enabled(), ::testing::ElementsAre(true, true, true, false));
    EXPECT_THAT(calls, ::testing::ElementsAre("buttonclick 100", "clickedbutton 100", "coininstantate 2"));
    EXPECT_EQ(betAmount, "100");
    EXPECT_TRUE(glows[2]->isPlaying());
    EXPECT_EQ(current.get(), glows[2].get());
    // The same selection once more switches its glow off.
    refresh("100");
    EXPECT_FALSE(glows[2]->isPlaying());
    EXPECT_FALSE(current.exists());
}

TEST_F(Chips, ATooDearSelectionFallsToTheHighestCoveredChipOrToTheFirstWithNoStake) {
    selected = chip(3);
    refresh("120");
    EXPECT_EQ(selected.get(), chip(2));
    EXPECT_EQ(betAmount, "100");
    calls.clear();
    selected = chip(1);
    refresh("5");
    EXPECT_EQ(selected.get(), chip(0));
    EXPECT_EQ(betAmount, "0");
    // The wallet of 5 covers no chip, yet the first one stays enabled; it is the stake of 0 that
    // marks the wallet as too small.
    EXPECT_TRUE(buttons[0]->interactable());
    EXPECT_TRUE(log.contains("walletAmount5"));
}

TEST_F(Chips, AnUnreadableWalletChangesNothingAndAStoppedGameDisablesEveryChip) {
    selected = chip(1);
    refresh("1000");
    const auto before = enabled();
    // NaN and Infinity are listed beside plain rubbish because common number parsers accept them
    // as values, so a check for a failed parse alone would let them through.
    for (const char* bad : {"", "abc", "NaN", "Infinity"}) {
        refresh(bad);
        EXPECT_EQ(enabled(), before) << bad;
    }
    EXPECT_EQ(log.count("Invalid wallet amount."), 4u);
    refresh("1000", false);
    EXPECT_THAT(enabled(), ::testing::Each(false));
    for (const auto& g : glows) EXPECT_FALSE(g->isPlaying());
}

TEST_F(Chips, TheGlowOfAnotherChipReplacesTheCurrentOne) {
    GameBetUtil::OnButtonClickParticle(0, glows, current);
    GameBetUtil::OnButtonClickParticle(3, glows, current);
    EXPECT_FALSE(glows[0]->isPlaying());
    EXPECT_TRUE(glows[3]->isPlaying());
    GameBetUtil::OnButtonClickParticle(9, glows, current);  // no such chip
    EXPECT_TRUE(glows[3]->isPlaying());
    GameBetUtil::StopAllParticles(glows, current);
    EXPECT_FALSE(current.exists());
    EXPECT_FALSE(glows[3]->isPlaying());
}

// --- the end-of-round flight ---------------------------------------------------------------------

class Flight : public ::testing::Test {
protected:
    engine::VirtualClock clock;
    engine::LogCapture log;
    engine::GameObject* root = nullptr;
    engine::Component* owner = nullptr;
    AreaList areas;
    ObjectList seats;
    engine::GameObject* user = nullptr;
    engine::GameObject* gather = nullptr;
    CoinPile pile;
    int landed = 0;

    void SetUp() override {
        root = engine::GameObject::create("Table");
        owner = root->addComponent<engine::RectTransform>();
        for (float x : {-300.0f, 300.0f}) {
            auto* area = engine::GameObject::create("Area", root);
            area->addComponent<engine::RectTransform>()->setLocalPosition({x, 0.0f, 0.0f});
            auto* box = area->addComponent<engine::BoxCollider2D>();
            box->setSize({100.0f, 100.0f});
            areas.emplace_back(box);
        }
        for (int i = 0; i < 3; ++i) {
            auto* seat = engine::GameObject::create("Seat", root);
            engine::GameObject::create("Picture", seat);
            engine::GameObject::create("Coins", seat);
            seats.emplace_back(seat);
        }
        user = engine::GameObject::create("User", root);
        // The user's tree has two more levels than a seat's, which is why the counts below go
        // through UserAnchor and SeatAnchor. Both anchors must start without children, as each
        // child is counted as a coin.
        auto* inner = engine::GameObject::create("Inner", engine::GameObject::create("Frame", user));
        for (const char* n : {"Picture", "Ring", "Coins"}) engine::GameObject::create(n, inner);
        gather = engine::GameObject::create("Gather", root);
        clock.step();
    }
    void place(int count) {
        for (int i = 0; i < count; ++i) pile.emplace_back(engine::GameObject::create("Coin" + std::to_string(i), areas[0]->gameObject()));
    }
    void fly(const std::string& winning, int andar, int bahar) {
        GameBetUtil::MoveAllCoinsIntoTop(owner, &pile, gather->transform(), areas, winning, andar, bahar,
                                         user->transform(), seats, [this] { ++landed; });
        clock.step();
    }
    int atUser() const { return GameBetUtil::UserAnchor(user)->childCount(); }
    int atSeats() const {
        int n = 0;
        for (const auto& s : seats) n += GameBetUtil::SeatAnchor(s.get())->childCount();
        return n;
    }
    std::vector<std::string> pileNames() const {
        std::vector<std::string> out;
        for (const auto& h : pile) out.push_back(h->name());
        return out;
    }
};

TEST_F(Flight, TenCoinsLoseEverySecondFromTheFrontAndTheRestReachTheWinningUser) {
    place(10);
    fly("0", 50, 0);
    // A third, rounded down, leaves the pile: 10 / 3 = 3 coins, and they are numbers 0, 2 and 4.
    // The same rule turns 30 coins into 20, 4 into 3 and 3 into 2 in the tests below.
    EXPECT_THAT(pileNames(), ::testing::ElementsAre("Coin1", "Coin3", "Coin5", "Coin6", "Coin7", "Coin8", "Coin9"));
    clock.advance(1.25f);  // gathered, then on the winning side, now on their way to the seats
    EXPECT_EQ(atUser(), 7);
    EXPECT_EQ(atSeats(), 0);
    clock.advance(1.0f);
    EXPECT_EQ(landed, 7);
    EXPECT_TRUE(pile.empty());
}

TEST_F(Flight, AtMostTenCoinsGoToTheUserAndNoneWhenTheUserBetOnTheOtherSide) {
    struct Case {
        int coins;
        std::string winning;
        int andar, bahar;
        int toUser, toSeats;
    };
    // First row: 30 coins lose 10, the user's stake is on the winning side, so 10 go to the user
    // and the other 10 to the seats. Second row: the stake is on the losing side, so all 20 go to
    // the seats. Third row: 3 coins become 2, below the limit of 10, and the user gets both.
    const Case cases[] = {{30, "1", 0, 20, 10, 10}, {30, "1", 20, 0, 0, 20}, {3, "0", 10, 0, 2, 0}};
    for (const auto& c : cases) {
        // The landed coins must also have left the anchors by now, or the 0 expected for the user
        // in the second case would still show the first case's 10.
        pile.clear();
        landed = 0;
        place(c.coins);
        fly(c.winning, c.andar, c.bahar);
        clock.advance(1.25f);
        EXPECT_EQ(atUser(), c.toUser) << c.coins << " " << c.winning;
        EXPECT_EQ(atSeats(), c.toSeats) << c.coins << " " << c.winning;
        clock.advance(1.0f);
        EXPECT_EQ(landed, c.toUser + c.toSeats);
    }
}

TEST_F(Flight, AWinnerThatIsNoSideIsNeverAnIndex) {
    place(4);
    fly("2", 10, 10);
    EXPECT_TRUE(log.contains("neither \"0\" nor \"1\": 2"));
    clock.advance(3.0f);
    // 4 coins lose 1 and the other 3 still land, so an unknown winner neither stalls the flight
    // nor keeps the landing callback from running.
    EXPECT_EQ(landed, 3);
    EXPECT_TRUE(pile.empty());
}

TEST_F(Flight, LandingPointsFallInsideTheArea) {
    for (int i = 0; i < 200; ++i) {
        const engine::Vector3 p = GameBetUtil::GetRandomPositionInCollider(areas[1].get());
        // Half of the 100 by 100 box. The area stands at x = 300, so a bound of 50 also proves
        // that the point is relative to the area and not to the table.
        EXPECT_LE(std::abs(p.x), 50.0f);
        EXPECT_LE(std::abs(p.y), 50.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_EQ(GameBetUtil::GetRandomPositionInCollider(nullptr), engine::Vector3::zero());
}

}  // namespace
