#include "app/console.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include "app/console_commands.h"
#include "app/console_input.h"
#include "app/pointer_commands.h"
#include "app/screen_printer.h"
#include "app/widget_view.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/engine_run.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/virtual_clock.h"
#include "engine/device/gallery.h"
#include "engine/device/system.h"
#include "engine/device/toast.h"
#include "engine/store/device_store.h"
#include "foundation/product_identity.h"

namespace app {
namespace {

// One run of the console: reads a line, runs its command from the table, keeps a running
// command going between frames.
class Session final : public CommandContext {
public:
    Session(const ConsoleOptions& options, LineSource lines, std::ostream& out, std::ostream& err)
        : options_(options),
          lines_(std::move(lines)),
          out_(out),
          err_(err),
          screen_(out),
          toastsWaitedFor_(engine::device::ToastView::instance().history().size()) {}

    // Between two frames: shows what changed, moves the running command on or starts the next.
    // False once the session is over.
    bool betweenFrames() {
        if (over_) return false;
        ranCommand_ = false;
        // While a command runs, what changes frame by frame (a loading bar) shows its last state
        // once, when the command is done.
        if (!waiting_) screen_.printChanges();
        if (engine::Application::isQuitRequested()) {
            auto& control = engine::device::AppControl::instance();
            return end(control.quitRequested() ? control.exitCode() : 0);
        }
        if (waiting_) {
            Step s = waiting_();
            if (s == Step::Waiting) return true;
            waiting_ = nullptr;
            screen_.printChanges();
            if (s == Step::Failed) return end(1);
            return true;  // a frame runs before the next command
        }
        auto line = lines_.poll();
        if (!line) {
            if (lines_.ended()) return end(0);
            return true;
        }
        ++lineNumber_;
        ranCommand_ = true;
        Step s = run(*line);
        if (s == Step::Failed) return end(1);
        if (over_) return false;
        return true;
    }

    // A command runs or has just run: the next frame is due. Otherwise nothing happens until
    // another line arrives (the virtual clock then stands still).
    bool needsFrame() const { return waiting_ || ranCommand_; }
    // A wait-until is polling for work of other threads: give them real time between frames.
    bool pumping() const { return pumping_ && waiting_; }
    void waitForInput() { lines_.waitForLine(); }
    int exitCode() const { return exitCode_; }

    // CommandContext
    std::ostream& out() override { return out_; }
    const std::string& text() const override { return text_; }
    Step fail(const std::string& why) override {
        err_ << "quillnet: line " << lineNumber_ << ": " << engine::printableLine(text_) << ": "
             << engine::printableLine(why) << '\n';
        err_.flush();
        return Step::Failed;
    }
    Step keepRunning(std::function<Step()> step, bool pumping) override {
        waiting_ = std::move(step);
        pumping_ = pumping;
        return Step::Waiting;
    }
    double defaultWaitSeconds() const override { return options_.defaultWaitSeconds; }
    ScreenPrinter& screen() override { return screen_; }
    void finish(int code) override { end(code); }
    std::size_t& toastsWaitedFor() override { return toastsWaitedFor_; }

private:
    bool end(int code) {
        over_ = true;
        exitCode_ = code;
        return false;
    }

    Step run(const std::string& raw) {
        std::string_view rest = trim(raw);
        if (rest.empty() || rest.front() == '#') return Step::Done;
        std::string name;
        std::string_view args = rest;
        takeWord(args, name);
        const ConsoleCommand* command = findConsoleCommand(name);
        // A command with its own echo (a typed text) shows it only once it knows what may be shown.
        text_ = command && command->echo ? command->echo(args) : std::string(rest);
        if (!command || !command->echo) out_ << "> " << engine::printableLine(text_) << '\n';
        if (!command) return fail("unknown command (" + consoleCommandNames() + ")");
        return command->run(*this, args);
    }

    const ConsoleOptions& options_;
    LineSource lines_;
    std::ostream& out_;
    std::ostream& err_;
    ScreenPrinter screen_;
    std::string text_;
    std::function<Step()> waiting_;
    bool pumping_ = false;
    bool ranCommand_ = false;
    bool over_ = false;
    int exitCode_ = 0;
    int lineNumber_ = 0;
    std::size_t toastsWaitedFor_ = 0;
};

// "sound: play CLIP on SOURCE (loop, volume 0.5, muted)", "sound: stop CLIP on SOURCE".
std::string soundLine(const engine::AudioEvent& e) {
    const bool play = e.kind == engine::AudioEvent::Kind::Play;
    std::string line = std::string("sound: ") + (play ? "play " : "stop ") + quoteText(e.clip) + " on " +
                       quoteText(e.source);
    if (!play) return line;
    std::vector<std::string> details;
    if (e.loop) details.emplace_back("loop");
    if (e.volume != 1.0f) details.push_back("volume " + formatNumber(e.volume));
    if (e.mute) details.emplace_back("muted");
    for (std::size_t i = 0; i < details.size(); ++i) line += (i == 0 ? " (" : ", ") + details[i];
    return details.empty() ? line : line + ")";
}

void startApp(const ConsoleOptions& options) {
    registerScenes(options.scenes.empty() ? buildList() : options.scenes);
    ensureEventSystem();  // the console is the pointer device: its reports need an event system
    engine::SceneManager::loadScene(0);
}

void endApp() {
    if (!engine::Application::hasShutDown()) engine::Application::shutdown();
    if (engine::DeviceStore::hasInstance()) engine::DeviceStore::instance().save();
}

}  // namespace

int runConsole(const ConsoleOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    Quillnet::InstallProductIdentity();
    LineSource lines;
    if (options.script) {
        // A folder opens as a stream too, and then reads as no lines at all.
        std::error_code ec;
        std::ifstream file;
        if (!std::filesystem::is_directory(*options.script, ec)) file.open(*options.script);
        if (file.is_open()) file.peek();
        if (!file.is_open() || file.bad()) {
            err << "quillnet: cannot read the script " << engine::printableLine(options.script->string()) << '\n';
            return 1;
        }
        lines = LineSource::fromStream(file);
    } else {
        lines = LineSource::fromStream(in);
    }

    std::unique_ptr<engine::DeviceStore> previousStore;
    bool ownStore = false;
    if (options.dataDir) {
        previousStore = engine::DeviceStore::installInstance(engine::DeviceStore::openInFolder(*options.dataDir));
        ownStore = true;
    }

    // Made before the device services are set up: starting the virtual clock resets the engine.
    std::optional<engine::VirtualClock> clock;
    if (options.virtualClock) clock.emplace();
    takeNotices();  // nothing left over from an earlier session
    engine::device::AppControl::instance().reset();
    // The front-end stands in for the phone the app is built for, unless told it is a desktop.
    engine::device::AppControl::instance().setPlatform(options.desktop ? engine::device::RuntimePlatform::Desktop
                                                                       : engine::device::RuntimePlatform::Android);
    engine::AudioLog::instance().setListener([](const engine::AudioEvent& e) { notice(soundLine(e)); });
    engine::device::ToastView::instance().setListener([](const engine::device::Toast& t) {
        notice("toast: " + quoteText(t.text) + " (" + formatNumber(static_cast<float>(t.seconds)) + " s)");
    });
    engine::device::UrlOpener::instance().setListener(
        [](const std::string& url) { notice("url: " + engine::printableLine(url)); });
    engine::device::GalleryPicker::instance().setRequestListener([](const engine::device::GalleryRequest& r) {
        notice("gallery: a picture is asked for (" + engine::printableLine(r.mimeType) +
               "); answer with pick FILE, cancel or deny");
    });
    Session session(options, std::move(lines), out, err);
    if (clock) {
        startApp(options);
        while (session.betweenFrames()) {
            if (!session.needsFrame()) {
                session.waitForInput();
                continue;
            }
            // Fixed frames also while a wait-until polls for other threads (unlike
            // VirtualClock::pumpUntil): scripts wait across long game-time animations (scene loads
            // behind the loading popup, the table's deal) that would otherwise cost their real length.
            engine::FrameLoop::runFrame(clock->frameLength());
            if (session.pumping()) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        endApp();
        clock.reset();
    } else {
        startApp(options);
        engine::RealtimeDriver::run(60, [&] { return session.betweenFrames(); });
        endApp();
    }

    engine::device::ToastView::instance().setListener({});
    engine::device::UrlOpener::instance().setListener({});
    engine::device::GalleryPicker::instance().setRequestListener({});
    engine::AudioLog::instance().setListener({});
    engine::device::AppControl::instance().setPlatform(engine::device::RuntimePlatform::Desktop);
    if (ownStore) engine::DeviceStore::installInstance(std::move(previousStore));
    return session.exitCode();
}

int runMain(int argc, char** argv) {
    // The engine is torn down in its fixed order when the run ends, however it ends.
    engine::EngineRun run;
    ConsoleOptions options;
    auto usage = [&](std::ostream& os) {
        os << "usage: " << (argc > 0 ? argv[0] : "quillnet")
           << " [--script FILE] [--virtual-clock] [--data-dir DIR] [--desktop]\n";
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--script" && i + 1 < argc) {
            options.script = argv[++i];
        } else if (arg == "--data-dir" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else if (arg == "--virtual-clock") {
            options.virtualClock = true;
        } else if (arg == "--desktop") {
            options.desktop = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "quillnet: unknown argument " << arg << '\n';
            usage(std::cerr);
            return 2;
        }
    }
    return runConsole(options, std::cin, std::cout, std::cerr);
}

}  // namespace app
