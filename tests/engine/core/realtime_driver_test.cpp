/*
 * Runs the frame loop on the real clock and checks the two ways it can end. A quit request leads
 * to a full shutdown, while a predicate turning false just returns. Both tests reset the frame
 * loop before and after, because time, quit and shutdown state belong to the process.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

class Quitter : public engine::Component {
public:
    // Static, because the component is already destroyed when the test reads the counts.
    static inline int quits = 0;
    static inline int destroyed = 0;

protected:
    void update() override {
        if (engine::Time::frameCount() == 3) engine::Application::quit();
    }
    void onApplicationQuit() override { ++quits; }
    void onDestroy() override { ++destroyed; }
};

// The app's driver on the real clock: frames run until quit, then the process-level shutdown.
TEST(RealtimeDriver, RunsFramesUntilQuitThenShutsDown) {
    engine::FrameLoop::reset();
    EXPECT_FALSE(engine::Time::usingVirtualClock());
    auto* keep = engine::GameObject::create("Service");
    // Being kept across scene loads must not save the object from shutdown: the live count has to
    // reach zero.
    engine::dontDestroyOnLoad(keep);
    keep->addComponent<Quitter>();
    engine::RealtimeDriver::run(120);
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_TRUE(engine::Application::hasShutDown());
    EXPECT_EQ(Quitter::quits, 1);
    EXPECT_EQ(Quitter::destroyed, 1);
    EXPECT_EQ(engine::liveObjectCount(), 0u);
    engine::FrameLoop::reset();
}

TEST(RealtimeDriver, StopsWhenAskedWithoutShuttingDown) {
    engine::FrameLoop::reset();
    int frames = 0;
    engine::FrameHook count("count", [&] { ++frames; });
    // The predicate turns false once the hook has counted the fourth frame, so no fifth one runs.
    engine::RealtimeDriver::run(200, [&] { return frames < 4; });
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(engine::Time::frameCount(), 4);
    EXPECT_GT(engine::Time::unscaledTime(), 0.0f);
    EXPECT_FALSE(engine::Application::hasShutDown());
    engine::FrameLoop::reset();
}

}  // namespace
