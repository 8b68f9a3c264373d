/*
 * Checks that a PingManager hides its label once its object becomes active and keeps its interval
 * of 2, with a DotLine on the same object causing no trouble.
 */
#include "foundation/ping_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "foundation/dot_line.h"
#include "tests/foundation/app_fixture.h"

namespace {

using namespace Quillnet;

class PingManagerTest : public ::testing::Test {
protected:
    engine::VirtualClock clock;
    engine::LogCapture log;
};

TEST_F(PingManagerTest, HidesItsLabelAndDotLineDoesNothing) {
    auto* label = testsupport::spawn<engine::Text>("Ping");
    engine::GameObject* go = engine::GameObject::create("Pinger");
    // Kept inactive while it is wired up, so the label is assigned before activation.
    go->setActive(false);
    auto* ping = go->addComponent<PingManager>();
    ping->pingText = label;
    go->addComponent<DotLine>();
    go->setActive(true);
    EXPECT_FALSE(label->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ping->pingInterval, 2.0f);
}

}  // namespace
