/*
 * Turns typed pointer commands into timed input reports, and taps or lists the world on request. A
 * command splits its words, takes out the finger option, checks the coordinates and whether the
 * finger is down, and then builds a list of reports. That list goes to a step function which is
 * run once at once and, while it is still waiting, handed to the console to be run again. A new
 * report is sent when the input has no report pending, which keeps a press, its moves and its
 * release apart.
 */
#include "app/pointer_commands.h"

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/console_input.h"
#include "app/screen_printer.h"
#include "app/widget_view.h"
#include "app/world_view.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace app {
namespace {

enum class Kind { Press, Move, Release };

struct Report {
    Kind kind;
    engine::Vector2 at;
};

// A command's words with "--finger N" taken out.
struct Args {
    std::vector<std::string> words;
    // Finger 0 is used when the option is not given; when it is repeated, the last one counts.
    int finger = 0;
};

// Splits `rest` into words, with the option allowed at any position: "5 6 --finger 2" and
// "--finger 2 5 6" give the same result. `failed` is written only when nothing is returned, so
// callers must return it in just that case.
std::optional<Args> parse(CommandContext& c, std::string_view rest, Step& failed) {
    Args a;
    std::string w;
    while (takeWord(rest, w)) {
        if (w == "--finger") {
            std::string n;
            auto v = takeWord(rest, n) ? parseNumber(n) : std::nullopt;
            // An option with no word after it leaves `v` empty and fails here too. The range check
            // comes before the cast to int, and the floor test turns down values such as 1.5.
            if (!v || *v < 0 || *v > 1000 || std::floor(*v) != *v) {
                failed = c.fail("--finger needs a whole number from 0 to 1000");
                return std::nullopt;
            }
            a.finger = static_cast<int>(*v);
            continue;
        }
        a.words.push_back(w);
    }
    return a;
}

// Two finite numbers from words[i], words[i + 1].
std::optional<engine::Vector2> point(const Args& a, std::size_t i) {
    // Checks for a minimum only, so extra words pass: with i = 2 four words are enough, and five
    // pass as well. Callers that want an exact count must test the size themselves.
    if (a.words.size() < i + 2) return std::nullopt;
    auto x = parseNumber(a.words[i]);
    auto y = parseNumber(a.words[i + 1]);
    if (!x || !y) return std::nullopt;
    return engine::Vector2(static_cast<float>(*x), static_cast<float>(*y));
}

// Looks the finger up among the current touches; empty when it is not there, which a release
// without coordinates reports as a usage error.
std::optional<engine::Vector2> fingerPosition(int finger) {
    for (const auto& t : engine::Input::touches())
        if (t.fingerId == finger) return t.position;
    return std::nullopt;
}

bool send(int finger, const Report& r) {
    switch (r.kind) {
        case Kind::Press:
            return engine::Input::pressPointer(finger, r.at);
        case Kind::Move:
            return engine::Input::movePointer(finger, r.at);
        case Kind::Release:
            return engine::Input::releasePointer(finger, r.at);
    }
    return false;
}

// Sends the reports one per frame; done once the last is taken.
Step feed(CommandContext& c, int finger, std::vector<Report> reports) {
    ensureEventSystem();
    // The list and both counters are shared, because the step is copied when it is handed to the
    // console: the copy must carry on from the report that the first call here has already sent.
    // `c` is captured by reference and so has to outlive the kept step.
    auto queue = std::make_shared<std::vector<Report>>(std::move(reports));
    auto next = std::make_shared<std::size_t>(0);
    auto frames = std::make_shared<int>(0);
    auto step = [&c, finger, queue, next, frames]() -> Step {
        engine::Input::touchCount();  // takes this frame's step if nothing read the input yet
        if (engine::Input::pendingPointerReports() > 0) {
            // Counts the waiting calls of the whole command, not of one report: 600 may pass and
            // the 601st fails, so a command cannot hang when nothing takes its reports.
            if (++*frames > 600) return c.fail("the pointer reports were not taken (no event system running?)");
            return Step::Waiting;
        }
        // Comes after the pending check, so the command ends when its last report has been taken
        // and not merely when it was sent.
        if (*next >= queue->size()) return Step::Done;
        if (!send(finger, (*queue)[(*next)++])) return c.fail("the input refused the report");
        return Step::Waiting;
    };
    // Run straight away, so the first report goes out with the command itself and a refusal
    // becomes the command's own result.
    Step first = step();
    return first == Step::Waiting ? c.keepRunning(step, false) : first;
}

Step usage(CommandContext& c, const char* text) { return c.fail(std::string("usage: ") + text); }

}  // namespace

// Does nothing while an event system is current, so it can be called before every use. The new
// object is kept across scene loads.
void ensureEventSystem() {
    if (engine::EventSystem::current()) return;
    auto* go = engine::GameObject::create("EventSystem");
    go->addComponent<engine::EventSystem>();
    engine::dontDestroyOnLoad(go);
}

Step touchCommand(CommandContext& c, std::string_view rest) {
    Step failed{};
    auto a = parse(c, rest, failed);
    if (!a) return failed;
    std::optional<engine::Vector2> at;
    if (a->words.size() == 2) {
        at = point(*a, 0);
        if (!at) return c.fail("X and Y must be finite numbers");
    } else if (a->words.size() == 1) {
        // A lone number is treated as a missing Y rather than as a path, so an object whose whole
        // path is a number cannot be named here.
        if (parseNumber(a->words[0])) return usage(c, "touch X Y | touch PATH [--finger N]");
        engine::GameObject* g = findByPath(a->words[0]);
        if (!g) return c.fail("no such object: " + a->words[0]);
        // The point is worked out once, so press and release land on the same spot even if the
        // object moves in between.
        at = screenPointOf(g);
        if (!at) return c.fail(a->words[0] + " is a world object and there is no main camera to see it through");
        c.out() << "touch " << a->words[0] << ": at (" << formatNumber(at->x) << ", " << formatNumber(at->y) << ")\n";
    } else {
        return usage(c, "touch X Y | touch PATH [--finger N]");
    }
    if (engine::Input::isFingerDown(a->finger)) return c.fail("finger " + std::to_string(a->finger) + " is already down");
    return feed(c, a->finger, {{Kind::Press, *at}, {Kind::Release, *at}});
}

Step pressCommand(CommandContext& c, std::string_view rest) {
    Step failed{};
    auto a = parse(c, rest, failed);
    if (!a) return failed;
    auto at = point(*a, 0);
    // `point` accepts surplus words, so the exact count is tested here.
    if (!at || a->words.size() != 2) return usage(c, "press X Y [--finger N] (finite numbers)");
    if (engine::Input::isFingerDown(a->finger)) return c.fail("finger " + std::to_string(a->finger) + " is already down");
    return feed(c, a->finger, {{Kind::Press, *at}});
}

Step moveCommand(CommandContext& c, std::string_view rest) {
    Step failed{};
    auto a = parse(c, rest, failed);
    if (!a) return failed;
    auto at = point(*a, 0);
    if (!at || a->words.size() != 2) return usage(c, "move X Y [--finger N] (finite numbers)");
    if (!engine::Input::isFingerDown(a->finger)) return c.fail("finger " + std::to_string(a->finger) + " is not down");
    return feed(c, a->finger, {{Kind::Move, *at}});
}

Step releaseCommand(CommandContext& c, std::string_view rest) {
    Step failed{};
    auto a = parse(c, rest, failed);
    if (!a) return failed;
    if (!engine::Input::isFingerDown(a->finger)) return c.fail("finger " + std::to_string(a->finger) + " is not down");
    std::optional<engine::Vector2> at;
    // With no coordinates the finger lifts where it is. A single word matches neither case, leaves
    // `at` empty and ends in the usage message.
    if (a->words.empty())
        at = fingerPosition(a->finger);
    else if (a->words.size() == 2)
        at = point(*a, 0);
    if (!at) return usage(c, "release [X Y] [--finger N] (finite numbers)");
    return feed(c, a->finger, {{Kind::Release, *at}});
}

Step dragCommand(CommandContext& c, std::string_view rest) {
    Step failed{};
    auto a = parse(c, rest, failed);
    if (!a) return failed;
    auto from = point(*a, 0);
    auto to = point(*a, 2);
    int steps = 10;
    if (a->words.size() == 5) {
        auto n = parseNumber(a->words[4]);
        if (!n || *n < 1 || *n > 1000 || std::floor(*n) != *n) return c.fail("STEPS must be a whole number from 1 to 1000");
        steps = static_cast<int>(*n);
    }
    if (!from || !to || (a->words.size() != 4 && a->words.size() != 5))
        return usage(c, "drag X1 Y1 X2 Y2 [STEPS] [--finger N] (finite numbers)");
    if (engine::Input::isFingerDown(a->finger)) return c.fail("finger " + std::to_string(a->finger) + " is already down");
    // "drag 0 0 100 0 4" gives a press at x = 0, moves at 25, 50, 75 and 100, and a release at
    // 100: STEPS + 2 reports in total. Counting from 1 to `steps` makes the last move reach the
    // end point before the release.
    std::vector<Report> reports{{Kind::Press, *from}};
    for (int i = 1; i <= steps; ++i)
        reports.push_back({Kind::Move, engine::Vector2::LerpUnclamped(*from, *to, static_cast<float>(i) / static_cast<float>(steps))});
    reports.push_back({Kind::Release, *to});
    return feed(c, a->finger, std::move(reports));
}

bool tapThroughEventSystem(engine::GameObject* object) {
    ensureEventSystem();
    // An object without a screen point does not fail as it does in the touch command; the tap is
    // sent with the zero point.
    return engine::EventSystem::current()->tap(object, screenPointOf(object).value_or(engine::Vector2::zero()));
}

void showWorld(CommandContext& c) {
    auto lines = visibleWorld();
    engine::Scene& scene = engine::SceneManager::activeScene();
    c.out() << "-- " << scene.name() << " (" << scene.buildIndex() << "): " << lines.size() << " renderers --\n";
    for (const auto& l : lines) c.out() << l.text << '\n';
    c.out().flush();
}

}  // namespace app
