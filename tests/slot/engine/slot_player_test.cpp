/*
 * Checks how a player's coin balance, win coins, level and level progress are read from the device
 * store, kept in range, written back and announced through events. One table test exercises the
 * text-to-number rule by itself; the rest build a player on a scene object and move time by
 * stepping a virtual clock. Loading happens in the player's first frame, so a test puts its stored
 * values, settings and subscriptions in place before that step. After it, a test changes the
 * player and compares the store, the getters and the recorded events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "engine/store/device_store.h"
#include "slot/engine/slot_player.h"
#include "tests/support/store_fixture.h"

namespace {

using Spinwell::ReadWalletText;
using Spinwell::SlotPlayer;

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// Halves go to the even neighbour, so 120.5 gives 120 while 121.5 gives 122, and -2.5 gives -2.
// Finite values outside 64 bits clamp to the nearest limit, as 1e30 does, but 1e400 overflows a
// double and counts as unreadable. An empty optional therefore means "no number", which callers
// can tell apart from a stored 0.
TEST(WalletText, RoundingTable) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> coins;
    };
    const std::vector<Case> cases{
        {"120.5", 120},   {"121.5", 122},  {"2.5", 2},        {"3.5", 4},       {"0.5", 0},
        {"1.5", 2},       {"-2.5", -2},    {"-3.5", -4},      {"250.75", 251},  {"250.25", 250},
        {"120.50001", 121}, {"0", 0},      {"-0", 0},         {"500", 500},     {"+7", 7},
        {" 42 \t", 42},   {"1e3", 1000},   {"2.5E1", 25},     {".5", 0},        {"7.", 7},
        // Invariant culture: ',' groups digits, it is never a decimal mark.
        {"1,5", 15},      {"1,234.5", 1234},
        // Double precision: a single-precision read would give 16777216 and 123456792.
        {"16777217", 16777217}, {"123456789.5", 123456790},
        {"3000000000", 3000000000LL},  // beyond 32 bits
        {"1e30", kMax64}, {"-1e30", std::numeric_limits<std::int64_t>::min()}, {"1e400", std::nullopt},
        {"1e-400", 0},
        // Unreadable: counts as nothing.
        {"", std::nullopt}, {"   ", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt},
        {"1.2.3", std::nullopt}, {"1e", std::nullopt}, {",5", std::nullopt}, {"--1", std::nullopt},
        {"NaN", std::nullopt}, {"Infinity", std::nullopt}, {"0x10", std::nullopt}, {"1 000", std::nullopt},
    };
    // The text is printed in quotes on failure, so that the blank and empty rows can be told
    // apart.
    for (const auto& c : cases) EXPECT_EQ(ReadWalletText(c.text), c.coins) << '"' << c.text << '"';
}

// Gives each test its own clock, store and event logs, since the test framework builds a new
// fixture object per test. Inside one test the logs keep growing, so loops over several players
// either clear them or expect the running total.
class SlotPlayerTest : public ::testing::Test {
protected:
    engine::DeviceStore& store() { return scoped_.store(); }
    std::string wallet() { return store().getString("wallet"); }

    // A player on its own scene object; its first frame has not run yet.
    SlotPlayer& make() {
        auto* go = engine::GameObject::create("SlotPlayer");
        return *go->addComponent<SlotPlayer>();
    }

    // Subscribes to every event, then runs the player's first frame.
    void start(SlotPlayer& player) {
        // The handlers hold a pointer to the fixture and append to its vectors. They must be added
        // before the step below, because the load event is raised during that first frame and
        // would otherwise be missed.
        player.ChangeCoinsEvent.Add([this](std::int64_t c) { coinEvents_.push_back(c); });
        player.LoadCoinsEvent.Add([this](std::int64_t c) { loadEvents_.push_back(c); });
        player.ChangeWinCoinsEvent.Add([this](std::int64_t c) { winEvents_.push_back(c); });
        player.ChangeLevelEvent.Add(
            [this](int level, std::int64_t reward, bool use) { levelEvents_.emplace_back(level, reward, use); });
        player.ChangeLevelProgressEvent.Add([this](float p) { progressEvents_.push_back(p); });
        clock_.step();
    }

    // Removes the player's object before the next case.
    void drop(SlotPlayer& player) {
        // Destruction is deferred until the next step. Without that step the old player would
        // still be the instance, and the next one created would destroy itself instead of running.
        engine::destroy(player.gameObject());
        clock_.step();
    }

    engine::VirtualClock clock_;
    testsupport::ScopedDeviceStore scoped_;
    std::vector<std::int64_t> coinEvents_;
    std::vector<std::int64_t> loadEvents_;
    std::vector<std::int64_t> winEvents_;
    std::vector<std::tuple<int, std::int64_t, bool>> levelEvents_;
    std::vector<float> progressEvents_;
};

// Each row gets a new player, a cleared event log and a new log capture, so one row cannot pass on
// what another left behind.
TEST_F(SlotPlayerTest, FirstFrameRewritesTheWalletAsItsRoundedWholeNumber) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"120.5", "120"}, {"121.5", "122"}, {"250.75", "251"}, {"-40", "0"}, {"3000000000.5", "3000000000"}};
    for (const auto& [before, after] : cases) {
        store().setString("wallet", before);
        coinEvents_.clear();
        loadEvents_.clear();
        engine::LogCapture capture;
        {
            SlotPlayer& player = make();
            start(player);
            EXPECT_EQ(wallet(), after) << before;
            // The first frame has to save as well as write; a bare write would leave the store
            // with pending changes.
            EXPECT_FALSE(store().hasUnsavedChanges()) << before;
            // The logged number is the rounded value before it is raised to zero: for "-40" the
            // log says -40 while the wallet and the load event say 0.
            EXPECT_TRUE(capture.contains(std::string("Defalut coins::") +
                                         std::to_string(*ReadWalletText(before))))
                << before;
            EXPECT_TRUE(coinEvents_.empty()) << "loading raises no change event";
            EXPECT_EQ(loadEvents_, std::vector<std::int64_t>{std::stoll(after)}) << before;
            EXPECT_EQ(player.Level(), 0);
            EXPECT_EQ(player.LevelProgress(), 0.0f);
            drop(player);
        }
    }
}

TEST_F(SlotPlayerTest, FirstFrameLoadsInOrderAndNothingBefore) {
    store().setString("wallet", "64.5");
    SlotPlayer& player = make();
    EXPECT_EQ(wallet(), "64.5") << "creation reads nothing";
    std::vector<std::string> order;
    // One shared list takes all three load events, because separate lists per event could not show
    // their order. The handlers are added by hand for that reason, without the start helper.
    player.LoadCoinsEvent.Add([&](std::int64_t c) { order.push_back("coins " + std::to_string(c)); });
    player.LoadLevelEvent.Add([&](int l) { order.push_back("level " + std::to_string(l)); });
    player.LoadLevelProgressEvent.Add([&](float p) { order.push_back("progress " + std::to_string(p)); });
    engine::LogCapture capture;
    clock_.step();
    EXPECT_EQ(order, (std::vector<std::string>{"coins 64", "level 0", "progress 0.000000"}));
    EXPECT_EQ(capture.texts().front(), "Defalut coins::64");
    // The default count takes the loaded balance, here 64.5 rounded to the even 64, so a later
    // reset returns to what the player came in with.
    EXPECT_EQ(player.defCoinsCount, 64);
    clock_.step();
    EXPECT_EQ(order.size(), 3u) << "only the first frame loads";
}

TEST_F(SlotPlayerTest, AbsentWalletReadsZeroAndIsWrittenAsZero) {
    SlotPlayer& player = make();
    // The getter already works before the first frame, and a missing key reads as 0 there.
    EXPECT_EQ(player.Coins(), 0);
    start(player);
    EXPECT_EQ(wallet(), "0");
    EXPECT_FALSE(player.HasMoneyForBet(1));
    EXPECT_TRUE(player.HasMoneyForBet(0));
}

// Text that cannot be read is kept until the balance truly changes, so a damaged value is not
// replaced by a zero. Setting or adding 0 leaves it alone, unlike a readable wallet, which is
// rewritten even when its value stays the same.
TEST_F(SlotPlayerTest, UnreadableWalletCountsZeroAndIsNotWrittenBack) {
    for (const char* text : {"", "12abc", "NaN", "1e400"}) {
        store().setString("wallet", text);
        store().save();
        engine::LogCapture capture;
        SlotPlayer& player = make();
        start(player);
        EXPECT_EQ(player.Coins(), 0) << text;
        EXPECT_EQ(wallet(), text) << "left as it is";
        // The capture is new for each text, and so is the player: the message comes once per
        // player, however many times the balance is read afterwards.
        EXPECT_EQ(capture.count("wallet is not a number"), 1u) << "said once: " << text;
        player.SetCoinsCount(0);
        EXPECT_EQ(wallet(), text);
        player.AddCoins(0);
        EXPECT_EQ(wallet(), text);
        EXPECT_EQ(capture.count("wallet is not a number"), 1u) << text;
        // A real change of the balance is written.
        player.AddCoins(300);
        EXPECT_EQ(wallet(), "300") << text;
        EXPECT_FALSE(store().hasUnsavedChanges());
        drop(player);
    }
    // The log is not cleared between texts, so four players with one real change each, 0 to 300,
    // give four entries. The calls with 0 added none.
    EXPECT_EQ(coinEvents_, (std::vector<std::int64_t>{300, 300, 300, 300}));
}

TEST_F(SlotPlayerTest, WalletStoredAsANumberIsReadByItsValue) {
    store().setInt("wallet", 250);
    SlotPlayer& player = make();
    EXPECT_EQ(player.Coins(), 250);
    // The store changes under a living player and the getter follows at once, so the balance is
    // read from the store and not from a value remembered earlier.
    store().setFloat("wallet", 120.5f);
    EXPECT_EQ(player.Coins(), 120);
    store().setFloat("wallet", 121.5f);
    start(player);
    EXPECT_EQ(store().typeOf("wallet"), engine::StoreType::Text) << "written back as whole-number text";
    EXPECT_EQ(wallet(), "122");
}

TEST_F(SlotPlayerTest, CoinChangesWriteSaveAndRaiseOnlyOnChange) {
    store().setString("wallet", "300");
    SlotPlayer& player = make();
    start(player);
    // 300 - 1000 would be -700; the balance stops at 0, and the event carries the stored 0 and not
    // the requested amount.
    player.AddCoins(-1000);
    EXPECT_EQ(wallet(), "0");
    EXPECT_EQ(coinEvents_, std::vector<std::int64_t>{0});

    player.AddCoins(120);
    store().setString("wallet", "120.0");  // same value, other text
    player.SetCoinsCount(120);
    EXPECT_EQ(wallet(), "120") << "written even when unchanged";
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_EQ(coinEvents_, (std::vector<std::int64_t>{0, 120}));

    // The second argument silences the event alone; the new balance is still written.
    player.SetCoinsCount(80, false);
    EXPECT_EQ(wallet(), "80");
    EXPECT_EQ(coinEvents_.size(), 2u);
    player.SetDefaultData();  // the default became the wallet's value at the first frame
    EXPECT_EQ(wallet(), "300");
    EXPECT_EQ(coinEvents_.back(), 300);
    EXPECT_FALSE(store().hasKey("zq_slot_coins")) << "no slot key without saveData";
}

TEST_F(SlotPlayerTest, CoinArithmeticSaturatesInsteadOfWrapping) {
    store().setString("wallet", "9223372036854775807");
    SlotPlayer& player = make();
    // Must be set before the first frame, which decides then whether the slot's own keys take part
    // in loading.
    player.saveData = true;
    start(player);
    EXPECT_EQ(player.Coins(), kMax64);
    EXPECT_EQ(wallet(), "9223372036854775807");
    // The balance is already at the 64-bit limit, so a plain addition would overflow. The sum is
    // held at the limit instead.
    player.AddCoins(kMax64);
    EXPECT_EQ(player.Coins(), kMax64);
    player.SetWinCoinsCount(kMax64);
    player.AddWinCoins(5);
    EXPECT_EQ(player.WinCoins(), kMax64);
    // The win is cleared even though the full balance has no room to grow by it.
    player.TakeWin();
    EXPECT_EQ(player.Coins(), kMax64);
    EXPECT_EQ(player.WinCoins(), 0);
    // The largest value plus the smallest is -1, which is then raised to 0.
    player.AddCoins(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(player.Coins(), 0);
    player.SetCoinsCount(5000000000LL);
    EXPECT_EQ(wallet(), "5000000000");
    // The wallet text holds all of 5000000000, while the integer key is held at 2147483647 and not
    // cut to its low 32 bits.
    EXPECT_EQ(store().getInt("zq_slot_coins"), std::numeric_limits<std::int32_t>::max())
        << "the slot's integer key holds 32 bits";
}

TEST_F(SlotPlayerTest, SaveDataLoadsTheSlotsOwnCountAndProgress) {
    store().setString("wallet", "999");
    store().setInt("zq_slot_coins", 4200);
    store().setInt("zq_slot_level", 4);
    store().setFloat("zq_slot_level_progress", 42.5f);
    SlotPlayer& player = make();
    player.saveData = true;
    start(player);
    EXPECT_EQ(wallet(), "4200") << "the slot's own count replaces the platform's balance";
    EXPECT_EQ(player.Level(), 4);
    EXPECT_EQ(player.LevelProgress(), 42.5f);
    // Loaded values are reported by the load events; the change events stay quiet although level
    // and progress moved away from 0.
    EXPECT_TRUE(levelEvents_.empty());
    EXPECT_TRUE(progressEvents_.empty());
    EXPECT_TRUE(coinEvents_.empty());

    // The same balance again: "wallet" is written and saved, the slot key is left alone.
    store().setInt("zq_slot_coins", 1);
    store().setString("wallet", "4200.2");
    player.SetCoinsCount(4200);
    EXPECT_EQ(wallet(), "4200");
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_EQ(store().getInt("zq_slot_coins"), 1);
    EXPECT_TRUE(coinEvents_.empty());

    // A real change updates both places: 4200 - 200 replaces the 1 put into the slot key above.
    player.AddCoins(-200);
    EXPECT_EQ(store().getInt("zq_slot_coins"), 4000);
    player.AddLevelProgress(10.0f);
    EXPECT_EQ(store().getFloat("zq_slot_level_progress"), 52.5f);
    player.AddLevel(2);
    EXPECT_EQ(store().getInt("zq_slot_level"), 6);
}

// When both values exist, the larger one becomes the balance. A wallet of 5000000001 beats a copy
// stuck at 2147483647, and 999 beats 500, but a copy of 4200 beats 999.
TEST_F(SlotPlayerTest, TheSlotsSavedCopyNeverShrinksTheBalance) {
    struct Case {
        const char* wallet;
        std::int32_t copy;
        const char* after;
    };
    const Case cases[] = {
        {"5000000001", 2147483647, "5000000001"},  // more than the 32-bit copy holds
        {"999", 500, "999"},
        {"999", 4200, "4200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallet);
        store().setString("wallet", c.wallet);
        store().setInt("zq_slot_coins", c.copy);
        SlotPlayer& player = make();
        player.saveData = true;
        start(player);
        EXPECT_EQ(wallet(), c.after);
        EXPECT_EQ(store().typeOf("zq_slot_coins"), engine::StoreType::Int);
        drop(player);
    }
}

TEST_F(SlotPlayerTest, SaveDataWithoutSlotKeysTakesTheWallet) {
    store().setString("wallet", "77.5");
    SlotPlayer& player = make();
    player.saveData = true;
    start(player);
    EXPECT_EQ(wallet(), "78");
    EXPECT_EQ(loadEvents_, std::vector<std::int64_t>{78});
}

TEST_F(SlotPlayerTest, LevelProgressAtAndAboveOneHundred) {
    struct Case {
        float start;
        float add;
        int levels;
        float progress;
    };
    const std::vector<Case> cases{
        {99.5f, 2.0f, 1, 0.0f},    {99.5f, 0.5f, 1, 0.0f},   {0.0f, 150.0f, 1, 0.0f},
        {0.0f, 250.0f, 2, 0.0f},   {0.0f, 99.99f, 0, 99.99f}, {50.0f, -80.0f, 0, 0.0f},
        {10.0f, 1000.7f, 10, 0.0f},
    };
    for (const auto& c : cases) {
        SlotPlayer& player = make();
        levelEvents_.clear();
        start(player);
        // Starting from level 3 shows that levels are added to the current one. Both setters are
        // silent, and the log is cleared again, so that what follows counts only the step under
        // test.
        player.SetLevel(3, false);
        player.SetLevelProgress(c.start, false);
        levelEvents_.clear();
        player.AddLevelProgress(c.add);
        EXPECT_EQ(player.Level(), 3 + c.levels) << c.start << " + " << c.add;
        EXPECT_EQ(player.LevelProgress(), c.progress) << c.start << " + " << c.add;
        if (c.levels > 0) {
            // A jump over several levels raises a single event with the whole reward: 250 points
            // are 2 levels, so one event carries level 5 and 6000.
            ASSERT_EQ(levelEvents_.size(), 1u);
            EXPECT_EQ(levelEvents_[0], std::make_tuple(3 + c.levels, 3000LL * c.levels, true));
        } else {
            EXPECT_TRUE(levelEvents_.empty());
        }
        drop(player);
    }
}

TEST_F(SlotPlayerTest, LevelUpFromProgressRaisesEvenWhenTheCallerAskedForSilence) {
    SlotPlayer& player = make();
    player.levelUpReward = 250;
    player.useLevelUpReward = false;
    start(player);
    // The false silences the progress event only. 101.5 still makes a level, and the level event
    // goes out with the player's own reward settings, 250 and false.
    player.SetLevelProgress(101.5f, false);
    ASSERT_EQ(levelEvents_.size(), 1u);
    EXPECT_EQ(levelEvents_[0], std::make_tuple(1, 250LL, false));
    EXPECT_TRUE(progressEvents_.empty()) << "0 -> 0: no progress change";
    // Not-a-number is stored as 0, so it cannot spread into later sums. Progress was 0 already, so
    // no event follows, as the list below confirms.
    player.SetLevelProgress(std::nanf(""));
    EXPECT_EQ(player.LevelProgress(), 0.0f);
    player.SetLevelProgress(5.0f);
    player.SetLevelProgress(5.0f);
    EXPECT_EQ(progressEvents_, std::vector<float>{5.0f});
    // The level count from this value is far beyond an int, so the level is held at the int limit.
    player.SetLevelProgress(std::numeric_limits<float>::max());
    EXPECT_EQ(player.Level(), std::numeric_limits<int>::max()) << "saturates";
    EXPECT_EQ(player.LevelProgress(), 0.0f);
}

// The reward covers levels gained: 0 to 3 pays 3 x 3000 = 9000, and going down pays 0. Setting the
// same level again raises nothing, and -5 is taken as level 0.
TEST_F(SlotPlayerTest, LevelDownReportsNoReward) {
    SlotPlayer& player = make();
    start(player);
    player.SetLevel(3);
    player.SetLevel(1);
    player.SetLevel(1);
    player.SetLevel(-5);
    EXPECT_EQ(levelEvents_, (std::vector<std::tuple<int, std::int64_t, bool>>{
                                {3, 9000, true}, {1, 0, true}, {0, 0, true}}));
    player.SetLevel(7, false);
    EXPECT_EQ(levelEvents_.size(), 3u);
    EXPECT_EQ(player.Level(), 7);
}

TEST_F(SlotPlayerTest, WinCoinsNeverGoBelowZeroAndTakeWinPaysThem) {
    store().setString("wallet", "100");
    SlotPlayer& player = make();
    start(player);
    player.SetWinCoinsCount(50);
    player.SetWinCoinsCount(50);
    player.AddWinCoins(-80);
    player.AddWinCoins(30);
    player.TakeWin();
    EXPECT_EQ(wallet(), "130");
    // The repeated 50 adds no entry, 50 - 80 stops at 0, then 30 is won and taken. The wallet gets
    // 100 + 30 = 130 in one coin event.
    EXPECT_EQ(winEvents_, (std::vector<std::int64_t>{50, 0, 30, 0}));
    player.TakeWin();  // nothing to take: no events
    EXPECT_EQ(winEvents_.size(), 4u);
    EXPECT_EQ(coinEvents_, std::vector<std::int64_t>{130});
}

TEST_F(SlotPlayerTest, ValidateRaisesNegativeSettingsToZero) {
    store().setString("wallet", "10");
    SlotPlayer& player = make();
    player.defFBCoinsCount = -5;
    player.levelUpReward = -100;
    player.Validate();
    EXPECT_EQ(player.defCoinsCount, 10);
    EXPECT_EQ(player.defFBCoinsCount, 0);
    EXPECT_EQ(player.levelUpReward, 0);
    EXPECT_EQ(player.LevelUpReward(), 0);
}

// The first player becomes the instance as soon as it is added, before any frame. A second one
// takes its whole object with it, not just the component, but the object stays around until the
// next step; a handle is used because a raw pointer could not be checked after that.
TEST_F(SlotPlayerTest, SecondPlayerDestroysItsOwnObjectAndLeavesTheInstance) {
    SlotPlayer& first = make();
    EXPECT_EQ(SlotPlayer::Instance(), &first);
    auto* other = engine::GameObject::create("Other");
    engine::Handle<engine::GameObject> otherHandle(other);
    auto* second = other->addComponent<SlotPlayer>();
    EXPECT_EQ(SlotPlayer::Instance(), &first);
    EXPECT_TRUE(second->isPendingDestroy());
    clock_.step();
    EXPECT_FALSE(otherHandle.exists());
    EXPECT_EQ(SlotPlayer::Instance(), &first);
    // Removing the instance clears the shared pointer, so a later player can take its place.
    drop(first);
    EXPECT_EQ(SlotPlayer::Instance(), nullptr);
}

// Leaving a scene destroys its player and clears the instance, which lets the player of the next
// slot scene claim it. Each load is followed by a step before anything is checked.
TEST_F(SlotPlayerTest, TheNextSlotSceneTakesTheInstance) {
    engine::SceneManager::addToBuild("Slot", [](engine::Scene&) {
        engine::GameObject::create("Player")->addComponent<SlotPlayer>();
    });
    engine::SceneManager::addToBuild("Other", [](engine::Scene&) { engine::GameObject::create("Nothing"); });
    engine::SceneManager::loadScene("Slot");
    clock_.step();
    SlotPlayer* first = SlotPlayer::Instance();
    ASSERT_NE(first, nullptr);
    engine::Handle<SlotPlayer> firstHandle(first);
    engine::SceneManager::loadScene("Other");
    clock_.step();
    EXPECT_FALSE(firstHandle.exists());
    EXPECT_EQ(SlotPlayer::Instance(), nullptr) << "not kept across scene changes";
    engine::SceneManager::loadScene("Slot");
    clock_.step();
    // Compared with null only, since the new player may well be placed at the old one's address.
    EXPECT_NE(SlotPlayer::Instance(), nullptr);
}

}  // namespace
