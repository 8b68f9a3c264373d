#include "engine/core/engine_run.h"

#include "engine/core/application.h"
#include "engine/core/detail/engine_state.h"
#include "engine/core/detail/time_state.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace engine {
namespace {

struct RunState {
    bool tornDown = false;
};

RunState& run() { return detail::EngineState::slot<RunState>(); }

}  // namespace

EngineRun::~EngineRun() { tearDownEngine(); }

void tearDownEngine() {
    if (run().tornDown) return;
    run().tornDown = true;
    try {
        // An exception may have left a frame half run: the teardown is not part of it.
        detail::leaveFrame();
        Application::shutdown();
        FrameLoop::reset();
        MainThreadQueue::instance().discard();
    } catch (...) {
        Log::error(failureText("engine teardown"));
    }
}

bool engineTornDown() { return run().tornDown; }

}  // namespace engine
