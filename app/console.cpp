#include "app/console.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <variant>

#include "app/widget_view.h"
#include "engine/core/application.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/virtual_clock.h"
#include "engine/device/gallery.h"
#include "engine/device/system.h"
#include "engine/device/toast.h"
#include "engine/input/input.h"
#include "engine/store/device_store.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// ---- reports from the device services ---------------------------------------------------------

struct Notices {
    std::mutex mutex;
    std::deque<std::string> lines;
};

Notices& notices() {
    static Notices n;
    return n;
}

void notice(std::string line) {
    auto& n = notices();
    std::lock_guard lock(n.mutex);
    n.lines.push_back(std::move(line));
}

std::vector<std::string> takeNotices() {
    auto& n = notices();
    std::lock_guard lock(n.mutex);
    std::vector<std::string> out(n.lines.begin(), n.lines.end());
    n.lines.clear();
    return out;
}

// ---- command input ----------------------------------------------------------------------------

// Lines of commands: all at once from a file or a finite stream, or as they are typed on the
// terminal (read on a thread of its own, so frames go on while nobody types).
class LineSource {
public:
    LineSource() = default;
    static LineSource fromStream(std::istream& in) {
        LineSource s;
        if (&in == &std::cin) {
            auto shared = s.shared_;
            std::thread([shared] {
                std::string line;
                while (std::getline(std::cin, line)) {
                    std::lock_guard lock(shared->mutex);
                    shared->lines.push_back(line);
                    shared->ready.notify_all();
                }
                std::lock_guard lock(shared->mutex);
                shared->eof = true;
                shared->ready.notify_all();
            }).detach();
        } else {
            std::string line;
            while (std::getline(in, line)) s.shared_->lines.push_back(line);
            s.shared_->eof = true;
        }
        return s;
    }

    // The next line if one is there; nothing when none is there yet (or the input ended).
    std::optional<std::string> poll() {
        std::lock_guard lock(shared_->mutex);
        if (shared_->lines.empty()) return std::nullopt;
        std::string line = std::move(shared_->lines.front());
        shared_->lines.pop_front();
        return line;
    }
    bool ended() {
        std::lock_guard lock(shared_->mutex);
        return shared_->eof && shared_->lines.empty();
    }
    void waitForLine() {
        std::unique_lock lock(shared_->mutex);
        shared_->ready.wait(lock, [&] { return shared_->eof || !shared_->lines.empty(); });
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::string> lines;
        bool eof = false;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// ---- parsing ----------------------------------------------------------------------------------

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Reads one word from the front of `s`: a run of non-blanks, or a "double-quoted" text with
// \" \\ \n \t escapes. False on an unclosed quote.
bool takeWord(std::string_view& s, std::string& word) {
    s = trim(s);
    word.clear();
    if (s.empty()) return false;
    if (s.front() != '"') {
        auto end = std::find_if(s.begin(), s.end(),
                                [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        word.assign(s.begin(), end);
        s.remove_prefix(static_cast<std::size_t>(end - s.begin()));
        return true;
    }
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\' && i + 1 < s.size()) {
            char e = s[++i];
            word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            word += c;
        }
    }
    return false;
}

// A finite number: "nan" or "inf" would make a wait that never ends.
std::optional<double> parseNumber(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool isSecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("password") != std::string::npos || lower.find("token") != std::string::npos ||
           lower.find("secret") != std::string::npos;
}

// What a wait-until-text compares: a field's text, a label's text, a button's caption.
std::optional<std::string> currentText(engine::GameObject* g) {
    if (!g) return std::nullopt;
    if (auto* input = g->getComponent<engine::InputField>()) return input->text();
    if (auto* text = g->getComponent<engine::Text>()) return text->text();
    if (auto* label = g->getComponentInChildren<engine::Text>(true)) return label->text();
    return std::nullopt;
}

// ---- the screen as text -----------------------------------------------------------------------

class ScreenPrinter {
public:
    explicit ScreenPrinter(std::ostream& out) : out_(out) {}

    void printChanges() {
        engine::Scene& scene = engine::SceneManager::activeScene();
        auto lines = visibleWidgets();
        if (!printed_ || scene.name() != sceneName_ || scene.buildIndex() != sceneIndex_) {
            printed_ = true;
            sceneName_ = scene.name();
            sceneIndex_ = scene.buildIndex();
            out_ << "== scene " << sceneName_ << " (" << sceneIndex_ << ") ==\n";
            for (const auto& l : lines) out_ << l.text << '\n';
        } else {
            std::map<std::string, std::string> now;
            for (const auto& l : lines) {
                now[l.path] = l.text;
                auto it = last_.find(l.path);
                if (it == last_.end() || it->second != l.text) out_ << l.text << '\n';
            }
            for (const auto& [path, text] : last_)
                if (!now.count(path)) out_ << "gone " << path << '\n';
        }
        last_.clear();
        for (const auto& l : lines) last_[l.path] = l.text;
        for (const auto& n : takeNotices()) out_ << n << '\n';
        out_.flush();
    }

    void showAll() {
        auto lines = visibleWidgets();
        engine::Scene& scene = engine::SceneManager::activeScene();
        out_ << "-- " << scene.name() << " (" << scene.buildIndex() << "): " << lines.size()
             << " widgets --\n";
        for (const auto& l : lines) out_ << l.text << '\n';
        last_.clear();
        for (const auto& l : lines) last_[l.path] = l.text;
        out_.flush();
    }

private:
    std::ostream& out_;
    bool printed_ = false;
    std::string sceneName_;
    int sceneIndex_ = -1;
    std::map<std::string, std::string> last_;
};

// ---- the session ------------------------------------------------------------------------------

enum class Step { Done, Waiting, Failed };

class Session {
public:
    Session(const ConsoleOptions& options, LineSource lines, std::ostream& out, std::ostream& err)
        : options_(options), lines_(std::move(lines)), out_(out), err_(err), screen_(out) {}

    // Between two frames: shows what changed, moves the running command on or starts the next.
    // False once the session is over.
    bool betweenFrames() {
        if (over_) return false;
        ranCommand_ = false;
        screen_.printChanges();
        if (engine::Application::isQuitRequested()) {
            auto& control = engine::device::AppControl::instance();
            return finish(control.quitRequested() ? control.exitCode() : 0);
        }
        if (waiting_) {
            Step s = waiting_();
            if (s == Step::Waiting) return true;
            waiting_ = nullptr;
            if (s == Step::Failed) return finish(1);
            return true;  // a frame runs before the next command
        }
        auto line = lines_.poll();
        if (!line) {
            if (lines_.ended()) return finish(0);
            return true;
        }
        ++lineNumber_;
        ranCommand_ = true;
        Step s = run(*line);
        if (s == Step::Failed) return finish(1);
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
    bool over() const { return over_; }

private:
    bool finish(int code) {
        over_ = true;
        exitCode_ = code;
        return false;
    }

    Step fail(const std::string& command, const std::string& why) {
        err_ << "quillnet: line " << lineNumber_ << ": " << command << ": " << why << '\n';
        err_.flush();
        return Step::Failed;
    }

    engine::GameObject* object(const std::string& path) { return findByPath(path); }

    Step run(const std::string& raw) {
        std::string_view rest = trim(raw);
        if (rest.empty() || rest.front() == '#') return Step::Done;
        std::string command;
        std::string_view args = rest;
        takeWord(args, command);
        // A typed text is echoed (and repeated in failures) only once its field is known not to be masked.
        const std::string text = command == "type" ? typeEcho(args) : std::string(rest);
        if (command != "type") out_ << "> " << text << '\n';
        rest = args;

        if (command == "tap") return tap(text, rest);
        if (command == "type") return type(text, rest);
        if (command == "toggle") return toggle(text, rest);
        if (command == "slide") return slide(text, rest);
        if (command == "wait") return wait(text, rest);
        if (command == "wait-until-scene") return waitUntilScene(text, rest);
        if (command == "wait-until-text") return waitUntilText(text, rest);
        if (command == "wait-until-shown") return waitUntilShown(text, rest);
        if (command == "back") return back(text, rest);
        if (command == "pause" || command == "resume") {
            if (!trim(rest).empty()) return fail(text, "takes no arguments");
            engine::Application::setPaused(command == "pause");
            return Step::Done;
        }
        if (command == "scene") {
            engine::Scene& scene = engine::SceneManager::activeScene();
            out_ << "scene: " << scene.name() << " (" << scene.buildIndex() << ")\n";
            return Step::Done;
        }
        if (command == "show") {
            screen_.showAll();
            return Step::Done;
        }
        if (command == "store") return dumpStore();
        if (command == "pick") return pick(text, rest);
        if (command == "quit") {
            engine::Application::quit();
            finish(0);
            return Step::Done;
        }
        return fail(text,
                    "unknown command (tap, type, toggle, slide, wait, wait-until-scene, wait-until-text, "
                    "wait-until-shown, back, pause, resume, scene, show, store, pick, quit)");
    }

    bool path(std::string_view& rest, std::string& out, const std::string& text, Step& failed) {
        if (!takeWord(rest, out) || out.empty()) {
            failed = fail(text, "needs an object path");
            return false;
        }
        return true;
    }

    Step noSuchObject(const std::string& text, const std::string& p) {
        return fail(text, "no such object: " + p);
    }

    Step tap(const std::string& text, std::string_view rest) {
        std::string p;
        Step failed{};
        if (!path(rest, p, text, failed)) return failed;
        engine::GameObject* g = object(p);
        if (!g) return noSuchObject(text, p);
        bool taken = false;
        if (auto* button = g->getComponent<engine::Button>())
            taken = button->click();
        else if (auto* t = g->getComponent<engine::Toggle>())
            taken = t->click();
        else
            return fail(text, p + " has no button or toggle");
        if (!taken) out_ << "tap " << p << ": not interactable, nothing happened\n";
        return Step::Done;
    }

    // "type PATH" without the text, for the echo before the field is found and for failures.
    static std::string typeEcho(std::string_view args) {
        std::string p;
        std::string_view rest = args;
        if (!takeWord(rest, p)) return "type";
        return "type " + std::string(trim(args.substr(0, args.size() - rest.size())));
    }

    // `text` is "type PATH": the typed text is echoed only once the field is known not to mask it.
    Step type(const std::string& text, std::string_view rest) {
        std::string p;
        Step failed{};
        if (!path(rest, p, text, failed)) {
            out_ << "> " << text << '\n';
            return failed;
        }
        rest = trim(rest);
        const std::string asWritten(rest);
        std::string typed;
        if (!rest.empty() && rest.front() == '"') {
            if (!takeWord(rest, typed) || !trim(rest).empty()) {
                out_ << "> " << text << '\n';
                return fail(text, "the text's quotes do not close");
            }
        } else {
            typed = asWritten;
        }
        engine::GameObject* g = object(p);
        auto* input = g ? g->getComponent<engine::InputField>() : nullptr;
        std::string echo = "> " + text;
        if (input && !input->isMasked())
            echo += " " + asWritten;
        else if (input && !typed.empty())
            echo += " <hidden>";
        out_ << echo << '\n';
        if (!g) return noSuchObject(text, p);
        if (!input) return fail(text, p + " is not an input field");
        if (!input->type(typed)) out_ << "type " << p << ": not interactable, nothing happened\n";
        return Step::Done;
    }

    Step toggle(const std::string& text, std::string_view rest) {
        std::string p, state;
        Step failed{};
        if (!path(rest, p, text, failed)) return failed;
        if (!takeWord(rest, state) || (state != "on" && state != "off") || !trim(rest).empty())
            return fail(text, "usage: toggle PATH on|off");
        engine::GameObject* g = object(p);
        if (!g) return noSuchObject(text, p);
        auto* t = g->getComponent<engine::Toggle>();
        if (!t) return fail(text, p + " is not a toggle");
        bool want = state == "on";
        if (!t->isInteractable())
            out_ << "toggle " << p << ": not interactable, nothing happened\n";
        else if (t->isOn() != want)
            t->click();
        return Step::Done;
    }

    Step slide(const std::string& text, std::string_view rest) {
        std::string p, number;
        Step failed{};
        if (!path(rest, p, text, failed)) return failed;
        std::optional<double> value;
        if (takeWord(rest, number)) value = parseNumber(number);
        if (!value || !trim(rest).empty()) return fail(text, "usage: slide PATH VALUE");
        engine::GameObject* g = object(p);
        if (!g) return noSuchObject(text, p);
        auto* s = g->getComponent<engine::Slider>();
        if (!s) return fail(text, p + " is not a slider");
        if (!s->slide(static_cast<float>(*value)))
            out_ << "slide " << p << ": not interactable, nothing happened\n";
        return Step::Done;
    }

    Step wait(const std::string& text, std::string_view rest) {
        std::string number;
        std::optional<double> seconds;
        if (takeWord(rest, number)) seconds = parseNumber(number);
        if (!seconds || *seconds < 0 || !trim(rest).empty()) return fail(text, "usage: wait SECONDS");
        // Game time; while the game is frozen (time scale 0) the wait counts unscaled time instead.
        auto waited = std::make_shared<double>(0.0);
        double target = *seconds;
        waiting_ = [waited, target] {
            *waited += engine::Time::timeScale() > 0.0f ? engine::Time::deltaTime()
                                                        : engine::Time::unscaledDeltaTime();
            return *waited >= target - 1e-4 ? Step::Done : Step::Waiting;
        };
        pumping_ = false;
        return Step::Waiting;
    }

    std::optional<double> timeout(std::string_view& rest, const std::string& text, Step& failed) {
        std::string word;
        if (!takeWord(rest, word)) return options_.defaultWaitSeconds;
        auto v = parseNumber(word);
        if (!v || *v <= 0 || !trim(rest).empty()) {
            failed = fail(text, "the timeout must be a number of seconds");
            return std::nullopt;
        }
        return *v;
    }

    // Checks `met` now and then between frames until it holds; after `seconds` of real time the
    // line fails with "timed out after N s; " and what `why` says of the state then.
    Step pollUntil(const std::string& text, double seconds, std::function<bool()> met,
                   std::function<std::string()> why) {
        auto deadline = Clock::now() +
                        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        auto check = [this, text, seconds, deadline, met = std::move(met), why = std::move(why)]() {
            if (met()) return Step::Done;
            if (Clock::now() >= deadline)
                return fail(text,
                            "timed out after " + formatNumber(static_cast<float>(seconds)) + " s; " + why());
            return Step::Waiting;
        };
        Step first = check();
        if (first != Step::Waiting) return first;
        waiting_ = check;
        pumping_ = true;
        return Step::Waiting;
    }

    Step waitUntilScene(const std::string& text, std::string_view rest) {
        std::string name;
        if (!takeWord(rest, name)) return fail(text, "usage: wait-until-scene NAME [TIMEOUT]");
        Step failed{};
        auto limit = timeout(rest, text, failed);
        if (!limit) return failed;
        return pollUntil(
            text, *limit, [name] { return engine::SceneManager::activeSceneName() == name; },
            [] { return "the active scene is " + engine::SceneManager::activeSceneName(); });
    }

    Step waitUntilText(const std::string& text, std::string_view rest) {
        std::string p, want;
        if (!takeWord(rest, p) || !takeWord(rest, want))
            return fail(text, "usage: wait-until-text PATH TEXT [TIMEOUT]");
        Step failed{};
        auto limit = timeout(rest, text, failed);
        if (!limit) return failed;
        return pollUntil(
            text, *limit,
            [this, p, want] {
                auto now = currentText(object(p));
                return now && *now == want;
            },
            [this, p] {
                engine::GameObject* g = object(p);
                auto now = currentText(g);
                return !g    ? "no such object: " + p
                       : now ? "the text is " + quoteText(*now)
                             : p + " shows no text";
            });
    }

    // Until the object at the path is active in its hierarchy (a panel a reply opens).
    Step waitUntilShown(const std::string& text, std::string_view rest) {
        std::string p;
        if (!takeWord(rest, p)) return fail(text, "usage: wait-until-shown PATH [TIMEOUT]");
        Step failed{};
        auto limit = timeout(rest, text, failed);
        if (!limit) return failed;
        return pollUntil(
            text, *limit,
            [this, p] {
                engine::GameObject* g = object(p);
                return g && g->activeInHierarchy();
            },
            [this, p] { return object(p) ? p + " is hidden" : "no such object: " + p; });
    }

    Step back(const std::string& text, std::string_view rest) {
        if (!trim(rest).empty()) return fail(text, "takes no arguments");
        engine::Input::pressKey(engine::KeyCode::Escape);
        return Step::Done;
    }

    Step dumpStore() {
        auto entries = engine::DeviceStore::instance().snapshot();
        out_ << "store: " << entries.size() << (entries.size() == 1 ? " key\n" : " keys\n");
        for (const auto& [key, value] : entries) {
            out_ << "  " << key << " = ";
            if (isSecretKey(key)) {
                out_ << "<hidden>\n";
            } else if (auto* s = std::get_if<std::string>(&value)) {
                out_ << quoteText(*s) << '\n';
            } else if (auto* i = std::get_if<std::int32_t>(&value)) {
                out_ << *i << " (int)\n";
            } else {
                out_ << formatNumber(std::get<float>(value)) << " (float)\n";
            }
        }
        return Step::Done;
    }

    Step pick(const std::string& text, std::string_view rest) {
        std::string word;
        if (!takeWord(rest, word) || !trim(rest).empty()) return fail(text, "usage: pick FILE|cancel|deny");
        engine::device::GalleryAnswer answer = word == "cancel" ? engine::device::GalleryAnswer::cancelled()
                                               : word == "deny" ? engine::device::GalleryAnswer::denied()
                                                                : engine::device::GalleryAnswer::picked(word);
        if (!engine::device::GalleryPicker::instance().answer(std::move(answer)))
            out_ << "pick: no picture asked for yet; the answer waits for the next request\n";
        return Step::Done;
    }

    const ConsoleOptions& options_;
    LineSource lines_;
    std::ostream& out_;
    std::ostream& err_;
    ScreenPrinter screen_;
    std::function<Step()> waiting_;
    bool pumping_ = false;
    bool ranCommand_ = false;
    bool over_ = false;
    int exitCode_ = 0;
    int lineNumber_ = 0;
};

void startApp(const ConsoleOptions& options) {
    registerScenes(options.scenes.empty() ? buildList() : options.scenes);
    createServices();
    engine::SceneManager::loadScene(0);
}

void endApp() {
    if (!engine::Application::hasShutDown()) engine::Application::shutdown();
    if (engine::DeviceStore::hasInstance()) engine::DeviceStore::instance().save();
}

}  // namespace

int runConsole(const ConsoleOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
    LineSource lines;
    if (options.script) {
        std::ifstream file(*options.script);
        if (!file) {
            err << "quillnet: cannot read the script " << options.script->string() << '\n';
            return 1;
        }
        lines = LineSource::fromStream(file);
    } else {
        lines = LineSource::fromStream(in);
    }

    std::unique_ptr<engine::DeviceStore> previousStore;
    bool ownStore = false;
    if (options.dataDir) {
        previousStore =
            engine::DeviceStore::installInstance(engine::DeviceStore::openInFolder(*options.dataDir));
        ownStore = true;
    }

    takeNotices();  // nothing left over from an earlier session
    engine::device::AppControl::instance().reset();
    engine::device::ToastView::instance().setListener([](const engine::device::Toast& t) {
        notice("toast: " + quoteText(t.text) + " (" + formatNumber(static_cast<float>(t.seconds)) + " s)");
    });
    engine::device::UrlOpener::instance().setListener([](const std::string& url) { notice("url: " + url); });
    engine::device::GalleryPicker::instance().setRequestListener([](const engine::device::GalleryRequest& r) {
        notice("gallery: a picture is asked for (" + r.mimeType + "); answer with pick FILE, cancel or deny");
    });
    Session session(options, std::move(lines), out, err);
    if (options.virtualClock) {
        engine::VirtualClock clock;
        startApp(options);
        while (session.betweenFrames()) {
            if (!session.needsFrame()) {
                session.waitForInput();
                continue;
            }
            engine::FrameLoop::runFrame(clock.frameLength());
            if (session.pumping()) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        endApp();
    } else {
        startApp(options);
        engine::RealtimeDriver::run(60, [&] { return session.betweenFrames(); });
        endApp();
    }

    engine::device::ToastView::instance().setListener({});
    engine::device::UrlOpener::instance().setListener({});
    engine::device::GalleryPicker::instance().setRequestListener({});
    if (ownStore) engine::DeviceStore::installInstance(std::move(previousStore));
    return session.exitCode();
}

int runMain(int argc, char** argv) {
    ConsoleOptions options;
    auto usage = [&](std::ostream& os) {
        os << "usage: " << (argc > 0 ? argv[0] : "quillnet")
           << " [--script FILE] [--virtual-clock] [--data-dir DIR]\n";
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--script" && i + 1 < argc) {
            options.script = argv[++i];
        } else if (arg == "--data-dir" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else if (arg == "--virtual-clock") {
            options.virtualClock = true;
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
