// A program that ends with the engine in full swing: live components with routines (one kept
// alive across scenes), detached and owned tasks waiting forever, a pending timer, queued actions
// and, when given a server, a joined Socket.IO socket. Started by engine_exit_test.
//
//   engine_exit_child guarded|thrown|unguarded [URL CA_FILE]
//     guarded    returns from main with the run guard in scope
//     thrown     leaves the guarded scope by an exception (caught in main, which then returns 0)
//     unguarded  returns from main without a guard (no socket in this mode: its thread would
//                outlive the process's own teardown)

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/engine_run.h"
#include "engine/sio/socket_io.h"

namespace {

class Spinner : public engine::Component {
public:
    int turns = 0;

protected:
    void start() override {
        startRoutine(Spin());
        startTask(WaitForever(), "never answered");
    }
    void onDestroy() override {
        // A routine asked for while the object goes: the scheduler must still be there.
        startRoutine(Spin());
    }

private:
    engine::Routine Spin() {
        for (;;) {
            ++turns;
            co_await engine::nextFrame();
        }
    }
    static engine::Task<void> WaitForever() {
        static engine::TaskSource<int> never;  // kept: the task waits, it is not abandoned
        (void)co_await never.task();
    }
};

class SocketHolder : public engine::Component {
public:
    std::unique_ptr<engine::SioManager> manager;
    engine::SioSubscription joined;
    bool connected = false;
};

engine::Task<void> sleeper() {
    co_await engine::delay(3600.0f);
}

void runFrames(int count) {
    for (int i = 0; i < count; ++i) engine::FrameLoop::runFrame(1.0f / 60.0f);
}

void scenario(int argc, char** argv) {
    engine::SceneManager::addToBuild("Play", [](engine::Scene&) {
        engine::GameObject::create("Spinner")->addComponent<Spinner>();
    });
    engine::SceneManager::loadScene("Play");
    auto* kept = engine::GameObject::create("Kept")->addComponent<Spinner>();
    engine::dontDestroyOnLoad(kept);
    engine::startTask(sleeper(), "sleeper");
    engine::callAfter(3600.0f, [] { std::puts("timer ran"); });
    runFrames(5);

    if (argc >= 4) {
        auto* holder = engine::GameObject::create("Socket")->addComponent<SocketHolder>();
        engine::SioOptions options;
        options.caFile = argv[3];
        holder->manager = std::make_unique<engine::SioManager>(argv[2], options);
        holder->joined = holder->manager->socket("/").onConnect(
            engine::bound(holder, [holder](const std::string&) { holder->connected = true; }));
        holder->manager->open();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!holder->connected && std::chrono::steady_clock::now() < deadline) {
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!holder->connected) throw std::runtime_error("the socket did not connect");
        std::puts("socket connected");
    }
    engine::MainThreadQueue::instance().post([] { std::puts("queued action ran"); });
    std::puts("ending");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "unguarded") {
        scenario(argc, argv);
        return 0;
    }
    if (mode == "thrown") {
        try {
            engine::EngineRun run;
            scenario(argc, argv);
            throw std::runtime_error("leaving by an exception");
        } catch (const std::runtime_error& e) {
            std::printf("caught: %s\n", e.what());
            return engine::engineTornDown() ? 0 : 3;
        }
    }
    if (mode != "guarded") return 2;
    engine::EngineRun run;
    scenario(argc, argv);
    return 0;
}
