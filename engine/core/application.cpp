#include "engine/core/application.h"

#include "engine/core/detail/engine_state.h"
#include "engine/core/detail/time_state.h"
#include "engine/core/detail/world.h"
#include "engine/core/frame_loop.h"

namespace engine {
namespace {

struct AppState {
    bool quitRequested = false;
    bool paused = false;
    bool shutDown = false;
};

AppState& app() { return detail::EngineState::slot<AppState>(); }

}  // namespace

void Application::quit() { app().quitRequested = true; }
bool Application::isQuitRequested() { return app().quitRequested; }

void Application::setPaused(bool paused) {
    if (app().paused == paused) return;
    app().paused = paused;
    detail::Lifecycle::broadcastPause(paused);
}

bool Application::isPaused() { return app().paused; }

void Application::shutdown() {
    if (app().shutDown) return;
    if (FrameLoop::insideFrame() || CallbackScope::active()) {
        // Tearing the scenes down here would free the code that asked; the driver shuts down
        // once the frame (or the callback) is over.
        app().quitRequested = true;
        return;
    }
    app().shutDown = true;
    detail::Lifecycle::broadcastQuit();
    bool quit = app().quitRequested;
    detail::resetWorld();
    app().quitRequested = quit;
    app().shutDown = true;
}

bool Application::hasShutDown() { return app().shutDown; }

namespace detail {
void resetApplication() { app() = AppState{}; }
}  // namespace detail

}  // namespace engine
