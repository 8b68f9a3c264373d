// The symbol list the tiles draw from is shared with the controller: tiles stay sound when the
// controller that built them goes away or builds its reels again.
#include <string>

#include "engine/core/game_object.h"
#include "tests/slot/engine/slot_fixture.h"

namespace {

using namespace Spinwell;

class SlotIcons : public slottest::SlotSpin {
protected:
    const SlotGroupBehavior* reel() const { return slot_->slotGroupsBeh[0].get(); }
    const SlotSymbol* tile() const { return reel()->Tiles()[0].get(); }
};

TEST_F(SlotIcons, TilesKeepTheirSymbolsAfterTheControllerIsDestroyed) {
    build();
    const engine::Handle<SlotSymbol> kept(const_cast<SlotSymbol*>(tile()));
    ASSERT_TRUE(kept);
    const int id = kept->IconID();
    ASSERT_NE(kept->Icon(), nullptr);
    const std::string name = kept->Icon()->Name();
    EXPECT_EQ(name, machine_.symbols[static_cast<std::size_t>(id)].name);

    engine::destroyImmediate(slot_);
    slot_ = nullptr;
    // The tiles read their symbol every frame.
    clock_.step(5);
    ASSERT_TRUE(kept);
    ASSERT_NE(kept->Icon(), nullptr);
    EXPECT_EQ(kept->Icon()->Name(), name);
    EXPECT_EQ(kept->IconID(), id);
}

TEST_F(SlotIcons, ACopyOfADrumOutlivesTheWholeSlot) {
    build();
    const engine::GameObject* drum = reel()->TilesGroup();
    ASSERT_NE(drum, nullptr);
    const std::string name = tile()->Icon()->Name();
    auto* copy = engine::instantiate(drum, nullptr, false);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->getComponentInChildren<SlotSymbol>(true);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Icon()->Name(), name);

    engine::destroyImmediate(slot_->gameObject());
    slot_ = nullptr;
    clock_.step(5);
    ASSERT_NE(copied->Icon(), nullptr);
    EXPECT_EQ(copied->Icon()->Name(), name);
}

}  // namespace
