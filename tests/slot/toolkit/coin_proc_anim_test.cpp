// The coin burst: templates used in turn, the ballistic flight, the life time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "slot/toolkit/coin_proc_anim.h"

namespace {

using Spinwell::CoinProcAnim;
using Spinwell::SceneObject;

class CoinTest : public ::testing::Test {
protected:
    // Steps of 0.01 s fix the resolution of the times measured below: an event is noticed at most
    // about one step after it happens.
    engine::VirtualClock clock{0.01f};
    engine::LogCapture log;
    CoinProcAnim* burst = nullptr;

    void SetUp() override {
        burst = engine::GameObject::create("Burst")->addComponent<CoinProcAnim>();
        for (const char* name : {"Gold", "Silver"}) {
            engine::GameObject* t = engine::GameObject::create(name);
            // The templates are inactive scene objects that serve only as sources for the clones.
            t->setActive(false);
            burst->coinTemplates.emplace_back(t);
        }
    }
};

TEST_F(CoinTest, FiveCoinsTakeTheTwoTemplatesInTurn) {
    burst->Jump();
    ASSERT_EQ(burst->coinsL.size(), 5u);
    std::vector<std::string> names;
    for (const SceneObject& c : burst->coinsL) names.push_back(c->name());
    // Coin i takes template i modulo 2, so coins 0, 2 and 4 are gold and 1 and 3 are silver. The
    // clone suffix shows that the templates themselves were not used.
    EXPECT_EQ(names, (std::vector<std::string>{"Gold(Clone)", "Silver(Clone)", "Gold(Clone)", "Silver(Clone)",
                                                "Gold(Clone)"}));
    for (const SceneObject& c : burst->coinsL) {
        EXPECT_EQ(c->transform()->parent(), burst->transform());
        // No clock step has run since Jump, so this is still the spawn position: a scatter of at
        // most 1 on either axis around the burst.
        EXPECT_LE(std::abs(c->transform()->localPosition().x), 1.0f);
        EXPECT_LE(std::abs(c->transform()->localPosition().y), 1.0f);
    }
    EXPECT_TRUE(log.contains("jump"));
}

TEST_F(CoinTest, ACoinRisesFallsAndLivesItsLifeTime) {
    // Without a start delay the flight begins at the jump, so times counted from t0 are flight
    // times.
    burst->maxDelay = 0.0f;
    burst->coinsCount = 1;
    burst->Jump();
    SceneObject coin = burst->coinsL[0];
    const float startY = coin->transform()->localPosition().y;
    float top = startY;
    float belowAt = -1.0f;
    const float t0 = engine::Time::time();
    // The handle turns false once the coin is destroyed, which ends the loop. The limit of 5 s
    // stops a coin that never dies from hanging the test.
    while (coin && engine::Time::time() - t0 < 5.0f) {
        clock.step();
        // The coin may be destroyed inside the step, so the handle is tested again before it is
        // dereferenced.
        if (!coin) break;
        const float y = coin->transform()->localPosition().y;
        top = std::max(top, y);
        // The negative start value means not yet seen, so only the first step below the start
        // height is recorded.
        if (belowAt < 0.0f && y < startY) belowAt = engine::Time::time() - t0;
    }
    // u = 2, g = 9.8: the top at 0.204 s, 0.204 above the start; below the start after 0.408 s.
    EXPECT_NEAR(top - startY, 2.0f * 2.0f / (2.0f * 9.8f), 0.01f);
    // The coin is back at its start height after 2u/g = 4/9.8 = 0.408 s, and the first 0.01 s step
    // after that is at 0.41 s.
    EXPECT_NEAR(belowAt, 0.41f, 0.02f);
    const float life = engine::Time::time() - t0;
    EXPECT_FALSE(coin);
    EXPECT_GT(life, 4.0f);
    EXPECT_LT(life, 4.1f);
}

TEST_F(CoinTest, WithoutTemplatesAJumpOnlyLogs) {
    burst->coinTemplates.clear();
    burst->Jump();
    EXPECT_TRUE(log.contains("jump"));
    EXPECT_TRUE(burst->coinsL.empty());
    EXPECT_EQ(burst->transform()->childCount(), 0);
}

TEST_F(CoinTest, TheFlyToTargetModeEndsEveryCoinAtTheTarget) {
    engine::GameObject* target = engine::GameObject::create("Target");
    target->transform()->setPosition({10, 5, 0});
    burst->target = target->transform();
    burst->maxDelay = 0.0f;
    int ends = 0, endAll = 0;
    // One event counts single arrivals and the other the end of the whole group, so five coins
    // must give 5 and 1.
    burst->EndMoveEachEvent.addListener([&] { ++ends; });
    burst->EndMoveEvent.addListener([&] { ++endAll; });
    burst->MoveToTarget();
    ASSERT_EQ(burst->coinsL.size(), 5u);
    clock.advance(3.0f);
    EXPECT_EQ(ends, 5);
    EXPECT_EQ(endAll, 1);
    // Handles still in the list must be empty, since the coins are destroyed on arrival.
    for (const SceneObject& c : burst->coinsL) EXPECT_FALSE(c);
}

}  // namespace
