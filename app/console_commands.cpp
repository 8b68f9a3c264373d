/*
 * Implements the console's commands as functions that read arguments from the front of a string
 * view, act on the engine and answer with a Step; one static table ties them to their names. A
 * widget command takes a path, finds the object and its component, asks whether it accepts input
 * now, and only then acts. The wait-until commands give pollUntil a condition and a description of
 * what is still missing, and the context runs that check between frames. They keep paths and not
 * object pointers from one check to the next. Toast waits also share a position in the toast
 * history, held by the context.
 */
#include "app/console_commands.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <variant>

#include "app/console_input.h"
#include "app/pointer_commands.h"
#include "app/screen_printer.h"
#include "app/widget_view.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/main_thread_queue.h"
#include "engine/device/gallery.h"
#include "engine/device/toast.h"
#include "engine/input/input.h"
#include "engine/net/http/http_client.h"
#include "engine/store/device_store.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "foundation/scene_loader.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Matches anywhere in the key and ignores case, so "AuthToken" and "tokenCount" are both hidden.
// The lambda takes unsigned char because tolower is undefined for negative values.
bool isSecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("password") != std::string::npos || lower.find("token") != std::string::npos ||
           lower.find("secret") != std::string::npos;
}

// What a wait-until-text compares: a field's text, a label's text, a button's caption.
std::optional<std::string> currentText(engine::GameObject* g) {
    if (!g) return std::nullopt;
    // The order decides which text counts: an input field answers with its own text before any
    // label is looked at, and children are searched last, which is how a button yields its
    // caption.
    if (auto* input = g->getComponent<engine::InputField>()) return input->text();
    if (auto* text = g->getComponent<engine::Text>()) return text->text();
    if (auto* label = g->getComponentInChildren<engine::Text>(true)) return label->text();
    return std::nullopt;
}

// A masked field's text never reaches the console, not even in a failure message.
bool masksText(engine::GameObject* g) {
    // A null object, or one without an input field, counts as not masked.
    auto* input = g ? g->getComponent<engine::InputField>() : nullptr;
    return input && input->isMasked();
}

// Why a widget at `p` takes no input now (hidden, switched off, not interactable); nothing when it does.
std::optional<std::string> refusesInput(const std::string& p, engine::GameObject* g, const engine::Selectable* s) {
    // The first reason that applies is the one reported. Both pointers must be non-null, so
    // callers look up the object and component first.
    if (!g->activeInHierarchy()) return p + " is hidden";
    if (!s->isActiveAndEnabled()) return p + " is switched off";
    if (!s->interactable()) return p + " is not interactable";
    return std::nullopt;
}

// On false the failure has already been reported, and the caller must return `failed` as it
// stands. On true `rest` starts just after the path. A quoted empty path is a word to takeWord, so
// it is refused here separately.
bool path(CommandContext& c, std::string_view& rest, std::string& out, Step& failed) {
    if (!takeWord(rest, out) || out.empty()) {
        failed = c.fail("needs an object path");
        return false;
    }
    return true;
}

Step noSuchObject(CommandContext& c, const std::string& p) { return c.fail("no such object: " + p); }

// Reports the failure itself when something other than blanks is left, so callers only compare the
// result with Failed and go on otherwise.
Step noArguments(CommandContext& c, std::string_view rest) {
    return trim(rest).empty() ? Step::Done : c.fail("takes no arguments");
}

// The optional [TIMEOUT] of a wait-until: seconds of real time.
std::optional<double> timeout(CommandContext& c, std::string_view& rest, Step& failed) {
    std::string word;
    if (!takeWord(rest, word)) return c.defaultWaitSeconds();
    auto v = parseNumber(word);
    // The timeout must be the last word and above zero: "5" gives 5.0, while "0", "-1" and "5 x"
    // fail. An empty result tells the caller to return `failed`.
    if (!v || *v <= 0 || !trim(rest).empty()) {
        failed = c.fail("the timeout must be a number of seconds");
        return std::nullopt;
    }
    return *v;
}

// Checks `met` now and then between frames until it holds; after `seconds` of real time the
// line fails with "timed out after N s; " and what `why` says of the state then.
Step pollUntil(CommandContext& c, double seconds, std::function<bool()> met, std::function<std::string()> why) {
    // The deadline is fixed once, when the command starts, on a steady clock that changes to the
    // system time do not move. The cast is needed because the clock counts in its own tick type,
    // not in fractional seconds.
    auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The closure outlives this call, so it owns both callbacks and the deadline. It holds the
    // context by reference, which therefore has to outlive the running step. The condition is
    // tested before the deadline, so one that comes true by the last check still succeeds.
    auto check = [&c, seconds, deadline, met = std::move(met), why = std::move(why)]() {
        if (met()) return Step::Done;
        if (Clock::now() >= deadline)
            return c.fail("timed out after " + formatNumber(static_cast<float>(seconds)) + " s; " + why());
        return Step::Waiting;
    };
    // Checks once right away, so a condition that already holds finishes the command without
    // waiting for a frame.
    Step first = check();
    if (first != Step::Waiting) return first;
    // Pumping is on because these conditions may depend on replies from other threads, which need
    // real time even on the virtual clock.
    return c.keepRunning(check, true);
}

Step tap(CommandContext& c, std::string_view rest) {
    std::string p;
    Step failed{};
    if (!path(c, rest, p, failed)) return failed;
    engine::GameObject* g = findByPath(p);
    if (!g) return noSuchObject(c, p);
    // The component found here only decides whether the object can be tapped and whether it
    // refuses input; the tap itself is aimed at the object.
    engine::Selectable* target = g->getComponent<engine::Button>();
    if (!target) target = g->getComponent<engine::Toggle>();
    if (!target) return c.fail(p + " has no button or toggle");
    // A tap nobody could make on the phone fails the line, so a script notices.
    if (auto why = refusesInput(p, g, target)) return c.fail(*why + ", nothing happened");
    // A press and release at its screen point, aimed at it through the event system.
    if (!tapThroughEventSystem(g)) return c.fail(p + " took no tap");
    return Step::Done;
}

// "type PATH" without the text, for the echo before the field is found and for failures.
std::string typeEcho(std::string_view args) {
    std::string p;
    std::string_view rest = args;
    // Without a readable path only the command name is echoed, so nothing of the remaining text is
    // shown.
    if (!takeWord(rest, p)) return "type";
    return "type " + std::string(trim(args.substr(0, args.size() - rest.size())));
}

// The typed text is echoed only once the field is known not to mask it.
Step type(CommandContext& c, std::string_view rest) {
    std::string p;
    Step failed{};
    if (!path(c, rest, p, failed)) {
        c.out() << "> " << engine::printableLine(c.text()) << '\n';
        return failed;
    }
    // Blanks around unquoted text are dropped here; text that needs them has to be quoted.
    rest = trim(rest);
    const std::string asWritten(rest);
    std::string typed;
    // Only text that starts with a quote goes through takeWord and its escapes. Unquoted text is
    // taken raw to the end of the line: a b\n stays six characters with its inner blank and
    // backslash, while "a b\n" in quotes ends in a real line break.
    if (!rest.empty() && rest.front() == '"') {
        // Fails for an unclosed quote and also for anything after the closing one, as in "a" b.
        if (!takeWord(rest, typed) || !trim(rest).empty()) {
            c.out() << "> " << engine::printableLine(c.text()) << '\n';
            return c.fail("the text's quotes do not close");
        }
    } else {
        typed = asWritten;
    }
    // The field is looked up before the echo, since only the field tells whether its text may be
    // shown. The lookup's failures are reported after the echo, so they follow the line they
    // belong to.
    engine::GameObject* g = findByPath(p);
    auto* input = g ? g->getComponent<engine::InputField>() : nullptr;
    std::string echo = "> " + c.text();
    // For the text bob, an open field echoes bob and a masked one <hidden>; a missing object or
    // one that is no input field gets the path alone. The open case repeats the text as written,
    // quotes and escapes included, and an empty text on a masked field adds nothing.
    if (input && !input->isMasked())
        echo += " " + asWritten;
    else if (input && !typed.empty())
        echo += " <hidden>";
    c.out() << engine::printableLine(echo) << '\n';
    if (!g) return noSuchObject(c, p);
    if (!input) return c.fail(p + " is not an input field");
    if (auto why = refusesInput(p, g, input)) return c.fail(*why + ", nothing happened");
    if (!input->type(typed)) return c.fail(p + " took no text");
    return Step::Done;
}

Step toggle(CommandContext& c, std::string_view rest) {
    std::string p, state;
    Step failed{};
    if (!path(c, rest, p, failed)) return failed;
    if (!takeWord(rest, state) || (state != "on" && state != "off") || !trim(rest).empty())
        return c.fail("usage: toggle PATH on|off");
    engine::GameObject* g = findByPath(p);
    if (!g) return noSuchObject(c, p);
    auto* t = g->getComponent<engine::Toggle>();
    if (!t) return c.fail(p + " is not a toggle");
    bool want = state == "on";
    // Asked even when the toggle already has the wanted state, so a hidden toggle fails the line
    // either way.
    if (auto why = refusesInput(p, g, t)) return c.fail(*why + ", nothing happened");
    // Clicks only when the state differs, so repeating "toggle PATH on" succeeds and leaves the
    // toggle on.
    if (t->isOn() != want) t->click();
    return Step::Done;
}

Step slide(CommandContext& c, std::string_view rest) {
    std::string p, number;
    Step failed{};
    if (!path(c, rest, p, failed)) return failed;
    std::optional<double> value;
    // A missing number and an unreadable one both leave `value` empty, so the single test below
    // covers the two cases.
    if (takeWord(rest, number)) value = parseNumber(number);
    if (!value || !trim(rest).empty()) return c.fail("usage: slide PATH VALUE");
    engine::GameObject* g = findByPath(p);
    if (!g) return noSuchObject(c, p);
    auto* s = g->getComponent<engine::Slider>();
    if (!s) return c.fail(p + " is not a slider");
    if (auto why = refusesInput(p, g, s)) return c.fail(*why + ", nothing happened");
    if (!s->slide(static_cast<float>(*value))) return c.fail(p + " took no value");
    return Step::Done;
}

Step wait(CommandContext& c, std::string_view rest) {
    std::string number;
    std::optional<double> seconds;
    if (takeWord(rest, number)) seconds = parseNumber(number);
    // Zero is allowed, unlike in a timeout; such a wait ends the first time its step runs.
    if (!seconds || *seconds < 0 || !trim(rest).empty()) return c.fail("usage: wait SECONDS");
    // Game time; while the game is frozen (time scale 0) the wait counts unscaled time instead.
    auto waited = std::make_shared<double>(0.0);
    // The tally sits behind a shared pointer because the step is stored as a std::function: copies
    // of it go on adding to the same sum. The small tolerance below absorbs rounding: a hundred
    // frames of 0.01f add up to about 0.99999998, and "wait 1" would otherwise take one frame
    // more.
    double target = *seconds;
    return c.keepRunning(
        [waited, target] {
            *waited += engine::Time::timeScale() > 0.0f ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime();
            return *waited >= target - 1e-4 ? Step::Done : Step::Waiting;
        },
        false);
}

Step waitUntilScene(CommandContext& c, std::string_view rest) {
    std::string name;
    if (!takeWord(rest, name)) return c.fail("usage: wait-until-scene NAME [TIMEOUT]");
    Step failed{};
    auto limit = timeout(c, rest, failed);
    if (!limit) return failed;
    // The name is not checked against the build, so a misspelt one shows up as a timeout that
    // names the active scene.
    return pollUntil(
        c, *limit, [name] { return engine::SceneManager::activeSceneName() == name; },
        [] { return "the active scene is " + engine::SceneManager::activeSceneName(); });
}

// The line as written, with the awaited text hidden when the field masks it.
std::string waitUntilTextEcho(std::string_view args) {
    std::string p, want;
    std::string_view rest = args;
    const std::string line = "wait-until-text " + std::string(trim(args));
    if (!takeWord(rest, p) || !masksText(findByPath(p))) return line;
    if (!takeWord(rest, want)) return line;
    // Rebuilt from the parsed words, keeping the timeout: for a masked field, "Login/Pw abc 5"
    // becomes "wait-until-text Login/Pw <hidden> 5".
    return "wait-until-text " + p + " <hidden>" + (trim(rest).empty() ? "" : " " + std::string(trim(rest)));
}

Step waitUntilText(CommandContext& c, std::string_view rest) {
    // This command has its own echo function in the table, so it must print its line itself, and
    // does so before any failure can be reported.
    c.out() << "> " << engine::printableLine(c.text()) << '\n';
    std::string p, want;
    if (!takeWord(rest, p) || !takeWord(rest, want)) return c.fail("usage: wait-until-text PATH TEXT [TIMEOUT]");
    Step failed{};
    auto limit = timeout(c, rest, failed);
    if (!limit) return failed;
    // Path and text are copied into the step, and the object is looked up anew at each check, so
    // it may appear or be replaced while the wait runs. The failure text withholds what a masked
    // field holds.
    return pollUntil(
        c, *limit,
        [p, want] {
            auto now = currentText(findByPath(p));
            return now && *now == want;
        },
        [p] {
            engine::GameObject* g = findByPath(p);
            auto now = currentText(g);
            return !g             ? "no such object: " + p
                   : masksText(g) ? p + " is masked; its text is not shown"
                   : now          ? "the text is " + quoteText(*now)
                                  : p + " shows no text";
        });
}

// Until a toast of that text has shown since the last one a wait-until-toast went past (a toast
// shown while the tap that caused it ran still counts).
Step waitUntilToast(CommandContext& c, std::string_view rest) {
    std::string want;
    if (!takeWord(rest, want)) return c.fail("usage: wait-until-toast TEXT [TIMEOUT]");
    Step failed{};
    auto limit = timeout(c, rest, failed);
    if (!limit) return failed;
    // A reference to the session's counter, so the position reached here carries over to the next
    // wait-until-toast.
    std::size_t& seen = c.toastsWaitedFor();
    return pollUntil(
        c, *limit,
        [want, &seen] {
            const auto& history = engine::device::ToastView::instance().history();
            // Starts at the first toast not yet passed and, on a match, passes everything up to
            // it. With the history A, B, A and `seen` at 0, waiting for B moves `seen` to 2, and a
            // following wait for A matches the third toast. A timeout leaves `seen` unchanged.
            // This relies on toasts keeping their positions in the history.
            for (std::size_t i = seen; i < history.size(); ++i) {
                if (history[i].text != want) continue;
                seen = i + 1;
                return true;
            }
            return false;
        },
        [&seen] {
            const auto& history = engine::device::ToastView::instance().history();
            if (history.empty()) return std::string("no toast yet");
            if (seen < history.size()) return "the last toast is " + quoteText(history.back().text);
            return "no toast since " + quoteText(history.back().text);
        });
}

// Until no request is in flight and nothing waits in the main-thread queue: the replies of the
// requests made so far have landed (and the requests they started in turn).
Step waitUntilIdle(CommandContext& c, std::string_view rest) {
    Step failed{};
    auto limit = timeout(c, rest, failed);
    if (!limit) return failed;
    // Both counts are needed: a request can be over while its reply still waits in the queue for
    // the main thread.
    return pollUntil(
        c, *limit,
        [] { return engine::HttpClient::shared().inFlight() == 0 && engine::MainThreadQueue::instance().pending() == 0; },
        [] { return std::to_string(engine::HttpClient::shared().inFlight()) + " requests still in flight"; });
}

// Until the object at the path is active in its hierarchy (a panel a reply opens).
Step waitUntilShown(CommandContext& c, std::string_view rest) {
    std::string p;
    if (!takeWord(rest, p)) return c.fail("usage: wait-until-shown PATH [TIMEOUT]");
    Step failed{};
    auto limit = timeout(c, rest, failed);
    if (!limit) return failed;
    // A missing object counts as not shown yet, so the path may name something that is created
    // later; only the failure message tells the two apart.
    return pollUntil(
        c, *limit,
        [p] {
            engine::GameObject* g = findByPath(p);
            return g && g->activeInHierarchy();
        },
        [p] { return findByPath(p) ? p + " is hidden" : "no such object: " + p; });
}

Step back(CommandContext& c, std::string_view rest) {
    if (noArguments(c, rest) == Step::Failed) return Step::Failed;
    engine::Input::pressKey(engine::KeyCode::Escape);
    return Step::Done;
}

Step setPaused(CommandContext& c, std::string_view rest, bool paused) {
    if (noArguments(c, rest) == Step::Failed) return Step::Failed;
    engine::Application::setPaused(paused);
    return Step::Done;
}

// These wrappers exist because the table's function pointer has room for the context and arguments
// only, not for the flag.
Step pause(CommandContext& c, std::string_view rest) { return setPaused(c, rest, true); }
Step resume(CommandContext& c, std::string_view rest) { return setPaused(c, rest, false); }

Step scene(CommandContext& c, std::string_view rest) {
    if (std::string name; takeWord(rest, name)) {
        // Through the scene loader, as the app's own screen changes go.
        if (engine::SceneManager::buildIndexInBuild(name) < 0) return c.fail("no scene named " + name + " in the build");
        // The name is checked first, so an unknown scene is reported as such even when no loader
        // runs.
        if (!Spinwell::SceneLoader::Instance) return c.fail("no scene loader is running");
        // Done means the load was requested; a script that depends on the new scene should follow
        // with wait-until-scene.
        Spinwell::SceneLoader::Instance->LoadScene(name);
        return Step::Done;
    }
    engine::Scene& active = engine::SceneManager::activeScene();
    c.out() << "scene: " << active.name() << " (" << active.buildIndex() << ")\n";
    return Step::Done;
}

Step show(CommandContext& c, std::string_view rest) {
    std::string what;
    if (takeWord(rest, what)) {
        if (what != "world" || !trim(rest).empty()) return c.fail("usage: show [world]");
        showWorld(c);
        return Step::Done;
    }
    c.screen().showAll();
    return Step::Done;
}

Step store(CommandContext& c, std::string_view) {
    auto entries = engine::DeviceStore::instance().snapshot();
    std::ostream& out = c.out();
    out << "store: " << entries.size() << (entries.size() == 1 ? " key\n" : " keys\n");
    for (const auto& [key, value] : entries) {
        out << "  " << key << " = ";
        // The key is tested before the value's type, so a number under a secret-looking key is
        // hidden too.
        if (isSecretKey(key)) {
            out << "<hidden>\n";
        } else if (auto* s = std::get_if<std::string>(&value)) {
            out << quoteText(*s) << '\n';
        } else if (auto* i = std::get_if<std::int32_t>(&value)) {
            out << *i << " (int)\n";
        } else {
            // Whatever is neither string nor int is taken to be a float, and std::get throws if it
            // is not. A further value type needs its own branch above.
            out << formatNumber(std::get<float>(value)) << " (float)\n";
        }
    }
    return Step::Done;
}

Step pick(CommandContext& c, std::string_view rest) {
    std::string word;
    if (!takeWord(rest, word) || !trim(rest).empty()) return c.fail("usage: pick FILE|cancel|deny");
    // The words cancel and deny are reserved, even in quotes, so a file with such a name must be
    // given with some folder part, such as ./cancel.
    engine::device::GalleryAnswer answer = word == "cancel" ? engine::device::GalleryAnswer::cancelled()
                                           : word == "deny" ? engine::device::GalleryAnswer::denied()
                                                            : engine::device::GalleryAnswer::picked(word);
    // An answer without a request is no failure, so a script may pick before it taps the button
    // that opens the gallery.
    if (!engine::device::GalleryPicker::instance().answer(std::move(answer)))
        c.out() << "pick: no picture asked for yet; the answer waits for the next request\n";
    return Step::Done;
}

Step help(CommandContext& c, std::string_view) {
    for (const auto& command : consoleCommands()) c.out() << "  " << command.usage << "  " << command.help << '\n';
    return Step::Done;
}

Step quit(CommandContext& c, std::string_view) {
    engine::Application::quit();
    c.finish(0);
    return Step::Done;
}

}  // namespace

// The table is built on the first call and then stays unchanged, so pointers into it remain valid
// until the program ends. Entries with a second function print their own echo.
const std::vector<ConsoleCommand>& consoleCommands() {
    static const std::vector<ConsoleCommand> table = {
        {"tap", "tap PATH", "taps the button or toggle at the object path (through the event system)", &tap},
        {"touch", "touch X Y | touch PATH [--finger N]", "presses and releases at a screen point or an object's centre",
         &touchCommand},
        {"press", "press X Y [--finger N]", "puts a finger down at a screen point", &pressCommand},
        {"move", "move X Y [--finger N]", "moves a finger that is down", &moveCommand},
        {"release", "release [X Y] [--finger N]", "lifts a finger", &releaseCommand},
        {"drag", "drag X1 Y1 X2 Y2 [STEPS] [--finger N]", "presses, moves in STEPS frames (10) and releases",
         &dragCommand},
        {"type", "type PATH TEXT", "types into an input field", &type, &typeEcho},
        {"toggle", "toggle PATH on|off", "sets a toggle", &toggle},
        {"slide", "slide PATH VALUE", "sets a slider", &slide},
        {"wait", "wait SECONDS", "lets that much game time pass", &wait},
        {"wait-until-scene", "wait-until-scene NAME [TIMEOUT]", "frames until the scene is active", &waitUntilScene},
        {"wait-until-text", "wait-until-text PATH TEXT [TIMEOUT]", "frames until the object shows the text",
         &waitUntilText, &waitUntilTextEcho},
        {"wait-until-shown", "wait-until-shown PATH [TIMEOUT]", "frames until the object is shown", &waitUntilShown},
        {"wait-until-toast", "wait-until-toast TEXT [TIMEOUT]", "frames until a toast of that text has shown",
         &waitUntilToast},
        {"wait-until-idle", "wait-until-idle [TIMEOUT]", "frames until the requests in flight have landed",
         &waitUntilIdle},
        {"back", "back", "the back key", &back},
        {"pause", "pause", "the app goes to the background", &pause},
        {"resume", "resume", "the app comes back from the background", &resume},
        {"scene", "scene [NAME]", "prints the active scene and its build index, or loads NAME", &scene},
        {"show", "show [world]", "prints every visible widget, or the world's renderers in drawing order", &show},
        {"store", "store", "prints the device store (secrets hidden)", &store},
        {"pick", "pick FILE|cancel|deny", "answers the gallery picker", &pick},
        {"help", "help", "lists the commands", &help},
        {"quit", "quit", "saves the store and exits", &quit},
    };
    return table;
}

// Names must match exactly, case included; nullptr means there is no such command.
const ConsoleCommand* findConsoleCommand(std::string_view name) {
    for (const auto& command : consoleCommands())
        if (command.name == name) return &command;
    return nullptr;
}

std::string consoleCommandNames() {
    std::string names;
    for (const auto& command : consoleCommands()) {
        if (!names.empty()) names += ", ";
        names += command.name;
    }
    return names;
}

}  // namespace app
