/*
 * Runs whole console scripts through app::runConsole on the virtual clock and checks the exit
 * code, the printed text and the error text. Most sessions act on a two-scene app built in code, a
 * login screen and a home screen, whose widgets give the commands something to tap, type into and
 * wait for. Sessions within one test share a data folder, so a store saved before or by a session
 * can be read afterwards. Many expected texts are exact, so a changed widget name, order or
 * caption in the builders changes them too. The last tests call the path and formatting helpers
 * directly, without a session.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/console.h"
#include "app/console_commands.h"
#include "app/widget_view.h"
#include "engine/core/engine.h"
#include "engine/core/reset_hooks.h"
#include "engine/core/virtual_clock.h"
#include "engine/device/gallery.h"
#include "engine/device/system.h"
#include "engine/device/toast.h"
#include "engine/input/input.h"
#include "engine/store/device_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "tests/support/store_fixture.h"

namespace {

using engine::GameObject;

// ---- a small test app -------------------------------------------------------------------------

namespace w = engine::widgets;
using w::button;
using w::label;

// The login screen's behaviour. buildLogin fills the public handles right after adding the
// component, and the button callbacks use them unchecked, so a new builder must set them before a
// tap can arrive.
class LoginScreen : public engine::Component {
public:
    engine::Handle<engine::InputField> mobile, password;
    engine::Handle<engine::Toggle> terms;
    engine::Handle<engine::Text> status;

    // With the terms off it shows a toast and returns before anything is stored. The scripted
    // login taps the button once before turning the toggle on and once after, so both paths run in
    // one session.
    void OnClickLogIn() {
        if (!terms->isOn()) {
            engine::device::ToastView::instance().show("Please agree with our terms & conditions to continue",
                                                       3);
            return;
        }
        auto& store = engine::DeviceStore::instance();
        // One key is printed in the store dump and the other hidden. With the password hunter2 the
        // token becomes tok-hunter2, and the tests look for the prefix tok- in the output to catch
        // a leak.
        store.setString("mobile", mobile->text());
        store.setString("token", "tok-" + password->text());
        status->setText("Hello " + mobile->text());
        startRoutine(GoHome());
    }
    void OpenTerms() { engine::device::UrlOpener::instance().open("https://example.test/terms-conditions"); }
    void Upload() {
        // The answer comes with a later script line, when the scene may already be gone. Capturing
        // a handle instead of the raw pointer lets the callback notice that and do nothing.
        engine::Handle<LoginScreen> self = this;
        engine::device::GalleryPicker::instance().pickImage([self](const engine::device::GalleryAnswer& a) {
            if (!self) return;
            // Each outcome gives its own status text so that a script can wait for it; whatever is
            // neither Picked nor Cancelled ends up as "no permission".
            self->status->setText(a.outcome == engine::device::GalleryOutcome::Picked ? "picked " + a.path
                                  : a.outcome == engine::device::GalleryOutcome::Cancelled ? "no picture"
                                                                                           : "no permission");
        });
    }

protected:
    void start() override { startRoutine(Clock()); }

private:
    engine::Routine GoHome() {
        // The pause leaves the greeting on screen long enough for a script to wait for it. A
        // script that wants Home has to let at least these two virtual seconds pass.
        co_await engine::waitSeconds(2.0f);
        engine::SceneManager::loadScene("Home");
    }
    engine::Routine Clock() {
        // Long on purpose for the virtual clock: a test waits through it and then looks for the
        // text.
        co_await engine::waitSeconds(60.0f);
        status->setText("a minute passed");
    }
};

// Creation order matters: the expected screen in the scripted login test lists the widgets in the
// order they are made here.
void buildLogin(engine::Scene&) {
    auto* canvas = w::object("Canvas", nullptr);
    canvas->addComponent<engine::Canvas>();
    auto* screen = canvas->addComponent<LoginScreen>();
    label("Title", canvas, "Welcome");
    screen->mobile = w::input("Mobile", canvas, "Mobile number");
    screen->password = w::input("Password", canvas, "Password");
    // This is what makes the console treat the field as masked: its text is printed as stars and
    // the typed argument is echoed as <hidden>.
    screen->password->setContentType(engine::InputField::ContentType::Password);
    auto* termsGo = w::object("Terms", canvas);
    screen->terms = termsGo->addComponent<engine::Toggle>();
    // Starts off, so that a first tap on Login takes the refusal path.
    screen->terms->setIsOnWithoutNotify(false);
    label("Label", termsGo, "I agree");
    auto* volume = w::object("Volume", canvas)->addComponent<engine::Slider>();
    // Printed as "1 (0..1)". The range is not set here, so that text also depends on the slider's
    // default range.
    volume->setValueWithoutNotify(1.0f);
    button("Login", canvas, "Log in")->onClick.addSceneListener(screen, &LoginScreen::OnClickLogIn);
    button("Terms Link", canvas, "Terms")->onClick.addSceneListener(screen, &LoginScreen::OpenTerms);
    // The empty caption covers a button printed by its path alone, with no quoted text after it.
    button("Upload", canvas, "")->onClick.addSceneListener(screen, &LoginScreen::Upload);
    // Serves two checks: the screen marks it [disabled], and tapping it fails.
    button("Locked", canvas, "Soon")->setInteractable(false);
    // Missing from the expected first screen while it is empty; it is printed once a callback
    // gives it text.
    screen->status = label("Status", canvas, "");
    auto* rows = w::object("Rows", canvas);
    // Two siblings with the same name, so the second has to be addressed as Canvas/Rows/Row[1].
    label("Row", rows, "first");
    label("Row", rows, "second");
    auto* hidden = w::object("Hidden", canvas);
    label("Secret", hidden, "not shown");
    button("Go", hidden, "Go");
    // Hides both children at once. They are left out of the printed screen, and a tap on Go fails
    // as hidden rather than as unknown.
    hidden->setActive(false);
}

// Goes back to the first scene on the back key.
class BackToStart : public engine::Component {
protected:
    void update() override {
        if (engine::Input::getKeyDown(engine::KeyCode::Escape)) engine::SceneManager::loadScene(0);
    }
};

// Only reached through GoHome. The component on the canvas gives the back command something to act
// on, since the login scene does not listen for the key.
void buildHome(engine::Scene&) {
    auto* canvas = w::object("Canvas", nullptr);
    canvas->addComponent<BackToStart>();
    label("Title", canvas, "Home");
}

// The code starts at -1, which no test expects, so a result that was not filled in cannot pass for
// a finished session.
struct Session {
    int code = -1;
    std::string out, err;
};

// GoogleTest makes a new fixture object for each test, so the data folder is shared by the runs
// inside one test but not between tests.
class Console : public ::testing::Test {
protected:
    // An empty first scene unless a test brings its own: these tests are about the console, not
    // the app's scenes.
    Session run(const std::string& script, std::vector<app::SceneEntry> scenes = emptyApp()) {
        app::ConsoleOptions options;
        options.virtualClock = true;
        options.dataDir = data.path();
        options.scenes = std::move(scenes);
        // The limit for wait-until lines that give no timeout. It has to stay above the two
        // seconds GoHome takes, because the back key test waits for Home that way.
        options.defaultWaitSeconds = 5;
        std::istringstream in(script);
        std::ostringstream out, err;
        Session r;
        r.code = app::runConsole(options, in, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // The position in the list is the scene's index: Login prints as (0) and Home as (1), and
    // loadScene(0) leads back to Login.
    std::vector<app::SceneEntry> testApp() { return {{"Login", &buildLogin}, {"Home", &buildHome}}; }
    // Static because run() uses it as a default argument, where a non-static member function
    // cannot be called.
    static std::vector<app::SceneEntry> emptyApp() { return {{"Start", [](engine::Scene&) {}}}; }

    // The store, toast view, gallery picker and others are reached through process-wide instances,
    // so state left by an earlier test in the same process has to be reset first.
    void SetUp() override { engine::ResetHooks::runAll(); }

    testsupport::TempFolder data;
};

// A plain substring search. An empty part matches any text, so the expected part must not be
// empty.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// ---- sessions ---------------------------------------------------------------------------------

TEST_F(Console, EmptyFirstSceneSession) {
    Session r = run("show\nscene\nstore\nquit\nscene\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole output is compared, which also pins the order: the scene header comes before the
    // first echo, and each echo before its command's result.
    EXPECT_EQ(r.out,
              "== scene Start (0) ==\n"
              "> show\n"
              "-- Start (0): 0 widgets --\n"
              "> scene\n"
              "scene: Start (0)\n"
              "> store\n"
              "store: 0 keys\n"
              "> quit\n");  // nothing runs after quit
}

TEST_F(Console, EndOfInputEndsTheSessionCleanly) {
    // No quit here: the comment and the blank line are skipped, and running out of input counts as
    // success.
    Session r = run("# a comment\n\nscene\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(has(r.out, "scene: Start (0)"));
}

TEST_F(Console, ALineNamingNoObjectFails) {
    Session r = run("scene\ntap Canvas/Nope\nscene\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quillnet: line 2: tap Canvas/Nope: no such object: Canvas/Nope\n");
    // The four lines are the scene header, the echo of scene, its answer and the echo of the
    // failing tap. A fifth would mean the last line still ran.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;  // stops at the failing line
}

TEST_F(Console, BadLinesFailWithTheirReason) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Covers unknown commands, missing or surplus arguments, numbers that do not parse or are not
    // finite, and targets of the wrong kind or state. The two scene cases differ: Nowhere is not
    // in the list, while Home is but cannot be loaded by this command here.
    const Case cases[] = {
        {"dance", "unknown command"},
        {"tap", "needs an object path"},
        {"toggle Canvas/Terms maybe", "usage: toggle PATH on|off"},
        {"slide Canvas/Volume loud", "usage: slide PATH VALUE"},
        {"wait soon", "usage: wait SECONDS"},
        {"wait -1", "usage: wait SECONDS"},
        {"wait nan", "usage: wait SECONDS"},  // would never end
        {"wait inf", "usage: wait SECONDS"},
        {"slide Canvas/Volume nan", "usage: slide PATH VALUE"},
        {"wait-until-scene Home inf", "the timeout must be a number of seconds"},
        {"tap Canvas/Title", "has no button or toggle"},
        // A tap nobody could make on the phone fails, as an unknown path does.
        {"tap Canvas/Locked", "tap Canvas/Locked: Canvas/Locked is not interactable, nothing happened"},
        {"tap Canvas/Hidden/Go", "Canvas/Hidden/Go is hidden, nothing happened"},
        {"type Canvas/Login hello", "type Canvas/Login: Canvas/Login is not an input field"},
        {"type Canvas/Mobile \"open", "quotes do not close"},
        {"toggle Canvas/Login on", "is not a toggle"},
        {"slide Canvas/Terms 1", "is not a slider"},
        {"wait-until-scene Home soon", "the timeout must be a number of seconds"},
        {"pick", "usage: pick FILE|cancel|deny"},
        {"pause now", "takes no arguments"},
        {"scene Nowhere", "no scene named Nowhere in the build"},
        {"scene Home", "no scene loader is running"},
    };
    for (const auto& c : cases) {
        Session r = run(std::string(c.line) + "\n", testApp());
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_TRUE(has(r.err, "line 1: ")) << r.err;
        EXPECT_TRUE(has(r.err, c.why)) << c.line << " -> " << r.err;
    }
}

TEST_F(Console, OneCommandTableDrivesHelpAndTheUnknownCommandMessage) {
    Session help = run("help\n");
    EXPECT_EQ(help.code, 0) << help.err;
    Session unknown = run("dance\n");
    EXPECT_EQ(unknown.code, 1);
    for (const auto& command : app::consoleCommands()) {
        // The surrounding spaces are part of the check: two before the usage and at least two
        // after it, as the help columns are laid out.
        EXPECT_TRUE(has(help.out, "  " + std::string(command.usage) + "  ")) << command.name;
        EXPECT_TRUE(has(unknown.err, std::string(command.name))) << command.name;
        // Compares addresses, so the lookup has to return the table's own entry; a table rebuilt
        // or copied on each call would fail here.
        EXPECT_EQ(app::findConsoleCommand(command.name), &command);
    }
    EXPECT_EQ(unknown.err, "quillnet: line 1: dance: unknown command (" + app::consoleCommandNames() + ")\n");
    EXPECT_EQ(app::findConsoleCommand("dance"), nullptr);
}

TEST_F(Console, ScriptedLoginShowsTheScreenAndItsChanges) {
    Session r =
        run("show\n"
            "type Canvas/Mobile 98765\n"
            "type Canvas/Password hunter2\n"
            "tap Canvas/Login\n"
            "toggle Canvas/Terms on\n"
            "slide Canvas/Volume 0.25\n"
            "tap \"Canvas/Terms Link\"\n"
            "tap Canvas/Login\n"
            "wait-until-text Canvas/Status \"Hello 98765\" 1\n"
            "wait 2\n"
            "wait-until-scene Home 1\n"
            "scene\n"
            "store\n",
            testApp());
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string screen =
        "== scene Login (0) ==\n"
        "label Canvas/Title: \"Welcome\"\n"
        "input Canvas/Mobile: \"\" (placeholder \"Mobile number\")\n"
        "input Canvas/Password: \"\" (placeholder \"Password\") [masked]\n"
        "toggle Canvas/Terms: off \"I agree\"\n"
        "slider Canvas/Volume: 1 (0..1)\n"
        "button Canvas/Login: \"Log in\"\n"
        "button Canvas/Terms Link: \"Terms\"\n"
        "button Canvas/Upload\n"
        "button Canvas/Locked: \"Soon\" [disabled]\n"
        "label Canvas/Rows/Row: \"first\"\n"
        "label Canvas/Rows/Row[1]: \"second\"\n";
    // Only the start is compared, because the first scene is printed in full before the first
    // script line is echoed.
    EXPECT_EQ(r.out.substr(0, screen.size()), screen);
    EXPECT_TRUE(has(r.out, "> type Canvas/Mobile 98765\ninput Canvas/Mobile: \"98765\"\n"));
    // Seven stars for the seven letters of hunter2.
    EXPECT_TRUE(has(r.out, "input Canvas/Password: \"*******\" [masked]\n"));
    EXPECT_FALSE(has(r.out, "hunter2"));  // typed in a password field: never shown, not even in the echo
    EXPECT_TRUE(has(r.out, "> type Canvas/Password <hidden>\n"));
    EXPECT_TRUE(has(r.out, "toast: \"Please agree with our terms & conditions to continue\" (3 s)\n"));
    EXPECT_TRUE(has(r.out, "toggle Canvas/Terms: on \"I agree\"\n"));
    EXPECT_TRUE(has(r.out, "slider Canvas/Volume: 0.25 (0..1)\n"));
    EXPECT_TRUE(has(r.out, "url: https://example.test/terms-conditions\n"));
    EXPECT_TRUE(has(r.out, "label Canvas/Status: \"Hello 98765\"\n"));
    EXPECT_TRUE(has(r.out, "== scene Home (1) ==\nlabel Canvas/Title: \"Home\"\n"));
    EXPECT_TRUE(has(r.out, "scene: Home (1)\n"));
    // The store dump hides the token; the session saved the store on its way out.
    EXPECT_TRUE(has(r.out, "store: 2 keys\n  mobile = \"98765\"\n  token = <hidden>\n"));
    EXPECT_FALSE(has(r.out, "tok-"));
    // Reads the folder through a separate store object, which shows that the values reached the
    // disk and that hiding applies to the dump, not to what is saved.
    auto saved = engine::DeviceStore::openInFolder(data.path());
    EXPECT_EQ(saved->getString("mobile"), "98765");
    EXPECT_EQ(saved->getString("token"), "tok-hunter2");
}

TEST_F(Console, ChangesAndDisappearancesArePrintedAsTheyHappen) {
    Session r = run("toggle Canvas/Terms on\ntap Canvas/Login\nwait 3\n", testApp());
    EXPECT_EQ(r.code, 0) << r.err;
    // Leaving the scene prints the new one whole; within a scene only what changed.
    EXPECT_TRUE(
        has(r.out, "> toggle Canvas/Terms on\ntoggle Canvas/Terms: on \"I agree\"\n> tap Canvas/Login\n"));
    // The mobile field was left empty, so the greeting ends in a space.
    EXPECT_TRUE(has(r.out, "label Canvas/Status: \"Hello \"\n"));
    EXPECT_TRUE(has(r.out, "== scene Home (1) =="));
}

TEST_F(Console, VanishedWidgetsAreReported) {
    auto build = [](engine::Scene& scene) {
        buildLogin(scene);
        // buildLogin makes a single root object, so the first root is the Canvas.
        GameObject* canvas = scene.rootGameObjects().front();
        auto* closeGo = w::object("Close", canvas);
        auto* close = closeGo->addComponent<engine::Button>();
        engine::Handle<GameObject> rows = canvas->transform()->find("Rows")->gameObject();
        // Turning off the parent hides both labels at once, and each must be reported as gone
        // under its own path, index included.
        close->onClick.addListener([rows] { rows->setActive(false); });
    };
    Session r = run("tap Canvas/Close\nshow\n", {{"Login", build}});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r.out, "> tap Canvas/Close\ngone Canvas/Rows/Row\ngone Canvas/Rows/Row[1]\n"));
    // Searches from the echo of show onwards, since the "gone" lines before it do name these
    // paths.
    EXPECT_FALSE(has(r.out.substr(r.out.find("> show")), "Canvas/Rows"));
}

TEST_F(Console, LongWaitsCostNoRealTimeOnTheVirtualClock) {
    // The first wait matches the 60 seconds in Clock(); the second gives the text up to one more
    // second to appear.
    Session r = run("wait 60\nwait-until-text Canvas/Status \"a minute passed\" 1\n", testApp());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r.out, "label Canvas/Status: \"a minute passed\"\n"));
}

TEST_F(Console, WaitUntilGivesUpAfterItsTimeout) {
    Session r = run("wait-until-text Canvas/Status never 0.05\n", testApp());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(
        r.err, "line 1: wait-until-text Canvas/Status never 0.05: timed out after 0.05 s; the text is \"\""))
        << r.err;
    // Nobody logs in here, so GoHome does not start and Home cannot come; the error names the
    // scene that is still active.
    r = run("wait-until-scene Home 0.05\n", testApp());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "timed out after 0.05 s; the active scene is Login")) << r.err;
    // A path that finds nothing is reported as a missing object, not as a text that differs.
    r = run("wait-until-text Canvas/Nobody hi 0.05\n", testApp());
    EXPECT_TRUE(has(r.err, "no such object: Canvas/Nobody")) << r.err;
}

TEST_F(Console, BackKeyReachesTheScene) {
    Session r =
        run("toggle Canvas/Terms on\ntap Canvas/Login\nwait-until-scene Home\nback\nwait-until-scene "
            "Login\nscene\n",
            testApp());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r.out, "> back\n== scene Login (0) ==\n"));
}

TEST_F(Console, GalleryPicksAreAnsweredFromTheScript) {
    // The first two rounds answer after the request. The third puts "pick deny" before the tap, so
    // the answer is held until the gallery is asked, which is where the "waits for the next
    // request" message comes from.
    Session r = run(
        "tap Canvas/Upload\npick /tmp/photo.png\nwait-until-text Canvas/Status \"picked /tmp/photo.png\"\n"
        "tap Canvas/Upload\npick cancel\nwait-until-text Canvas/Status \"no picture\"\n"
        "pick deny\ntap Canvas/Upload\nwait-until-text Canvas/Status \"no permission\"\n",
        testApp());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(has(r.out, "gallery: a picture is asked for (image/*)"));
    EXPECT_TRUE(has(r.out, "pick: no picture asked for yet; the answer waits for the next request\n"));
}

TEST_F(Console, PauseAndResumeReachComponents) {
    // Static because the member functions of a local class cannot use the test's ordinary local
    // variables. It outlives the test body, hence the clear() for repeated runs in one process.
    static std::vector<bool> seen;
    seen.clear();
    struct Listener : engine::Component {
        void onApplicationPause(bool paused) override { seen.push_back(paused); }
    };
    Session r = run("pause\npause\nresume\n",
                    {{"Start", [](engine::Scene&) { GameObject::create("L")->addComponent<Listener>(); }}});
    EXPECT_EQ(r.code, 0) << r.err;
    // Three commands but two callbacks: pausing while already paused is not passed on again.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(Console, AnAppThatQuitsEndsTheSessionWithItsCode) {
    struct Quitter : engine::Component {
        void update() override {
            if (engine::Input::getKeyDown(engine::KeyCode::Escape))
                engine::device::AppControl::instance().requestQuit(3);
        }
    };
    Session r = run("back\nscene\nscene\n",
                    {{"Start", [](engine::Scene&) { GameObject::create("Q")->addComponent<Quitter>(); }}});
    EXPECT_EQ(r.code, 3);
    // Both scene lines follow the quit. The colon matters: the header and the command echo also
    // contain "scene", but only an answer prints "scene: ".
    EXPECT_FALSE(has(r.out, "scene: "));
}

TEST_F(Console, StoreDumpHidesSecretsAndShowsTypes) {
    {
        // The inner scope closes this store before the session opens the same folder. save() puts
        // the values on disk for the session to load.
        auto store = engine::DeviceStore::openInFolder(data.path());
        store->setString("id", "42");
        store->setString("token", "abc");
        store->setString("new_Password", "p");
        store->setString("FCMToken", "f");
        store->setString("apiSecret", "s");
        store->setInt("zq_slot_level", 4);
        store->setFloat("zq_volume", 0.5f);
        store->setString("name", "A \"quoted\" name");
        store->save();
    }
    Session r = run("store\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // Keys are listed in byte order, not in the order written, so the capital F of FCMToken comes
    // before apiSecret. Hidden keys match wherever the word stands and whatever its case, and
    // numbers carry their type.
    EXPECT_TRUE(has(r.out,
                    "store: 8 keys\n"
                    "  FCMToken = <hidden>\n"
                    "  apiSecret = <hidden>\n"
                    "  id = \"42\"\n"
                    "  name = \"A \\\"quoted\\\" name\"\n"
                    "  new_Password = <hidden>\n"
                    "  token = <hidden>\n"
                    "  zq_slot_level = 4 (int)\n"
                    "  zq_volume = 0.5 (float)\n"))
        << r.out;
}

TEST_F(Console, ScriptFileOption) {
    auto script = data.path() / "session.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // console opens the file.
    std::ofstream(script) << "scene\n";
    app::ConsoleOptions options;
    options.virtualClock = true;
    // The scenes are left at their default, unlike in run(), so the Start expected below comes
    // from the console's own options and not from emptyApp().
    options.dataDir = data.path();
    options.script = script;
    std::istringstream in("quit\n");  // not read: the script is the input
    std::ostringstream out, err;
    EXPECT_EQ(app::runConsole(options, in, out, err), 0);
    EXPECT_TRUE(has(out.str(), "scene: Start (0)"));

    // A missing file and a folder (which opens, and reads as nothing) both fail.
    for (const auto& unreadable : {data.path() / "missing.txt", data.path()}) {
        options.script = unreadable;
        std::ostringstream out2, err2;
        EXPECT_EQ(app::runConsole(options, in, out2, err2), 1) << unreadable;
        EXPECT_TRUE(has(err2.str(), "cannot read the script")) << unreadable;
        // Not even a scene header is printed, so the script has to be found unreadable before the
        // session shows anything.
        EXPECT_TRUE(out2.str().empty());
    }
}

TEST_F(Console, AMaskedFieldsTextNeverReachesTheConsole) {
    // The second line is meant to time out. For an ordinary field the error quotes the current
    // text, which here would print the password.
    Session r = run("type Canvas/Password hunter2\nwait-until-text Canvas/Password nope 0.1\n", testApp());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.err, "Canvas/Password is masked; its text is not shown")) << r.err;
    EXPECT_FALSE(has(r.out + r.err, "hunter2"));
    // The wait itself still compares the real text.
    Session ok = run("type Canvas/Password hunter2\nwait-until-text Canvas/Password hunter2 1\n", testApp());
    EXPECT_EQ(ok.code, 0) << ok.err;
    // The awaited text is hidden in the echo as well, because for a masked field it may be the
    // password itself.
    EXPECT_TRUE(has(ok.out, "> wait-until-text Canvas/Password <hidden> 1\n")) << ok.out;
    EXPECT_FALSE(has(ok.out + ok.err, "hunter2"));
}

TEST_F(Console, ControlBytesInEchoesWidgetsAndMessagesArePrintedEscaped) {
    // The bytes are DEL and ESC; ESC followed by [2J would clear a terminal. A hex escape in C++
    // runs on through every following hex digit, so the character after each one must not be one,
    // as with the S in Such. The short wait lets the picked path reach the label.
    Session r = run("tap Canvas/Upload\npick a\x7f\x1b[2J.png\nwait 0.1\ntap Canvas/No\x1bSuch\n", testApp());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.out, "> pick a\\x7f\\x1b[2J.png\n")) << r.out;
    EXPECT_TRUE(has(r.out, "label Canvas/Status: \"picked a\\x7f\\x1b[2J.png\"")) << r.out;
    EXPECT_TRUE(has(r.err, "line 4: tap Canvas/No\\x1bSuch: no such object: Canvas/No\\x1bSuch")) << r.err;
    EXPECT_FALSE(has(r.out + r.err, "\x1b"));
    EXPECT_FALSE(has(r.out + r.err, "\x7f"));
}

// ---- object paths -----------------------------------------------------------------------------

TEST(ObjectPaths, DuplicatesInactiveAndKeepAliveObjects) {
    // No session runs in this test, so it brings its own clock, declared first so that it outlives
    // the other locals.
    engine::VirtualClock clock;
    auto* list = GameObject::create("List");
    auto* a = GameObject::create("Row", list);
    auto* b = GameObject::create("Row", list);
    auto* c = GameObject::create("Row", list);
    auto* odd = GameObject::create("Item[7]", list);
    c->setActive(false);
    auto* service = GameObject::create("Services");
    // Objects kept across scene loads must be found by path just like the scene's own.
    engine::dontDestroyOnLoad(service);
    auto* loader = GameObject::create("Loader", service);

    EXPECT_EQ(app::objectPath(a), "List/Row");
    EXPECT_EQ(app::objectPath(b), "List/Row[1]");
    // The index counts siblings of the same name from zero and is left out for the first. Inactive
    // ones count too, so the third row is Row[2] although it is switched off.
    EXPECT_EQ(app::objectPath(c), "List/Row[2]");
    EXPECT_EQ(app::findByPath("List/Row"), a);
    // A leading slash is accepted and changes nothing.
    EXPECT_EQ(app::findByPath("/List/Row[1]"), b);
    EXPECT_EQ(app::findByPath("List/Row[2]"), c);  // inactive objects are found too
    EXPECT_EQ(app::findByPath("List/Row[3]"), nullptr);
    EXPECT_EQ(app::findByPath("List/Row[x]"), nullptr);
    // The list has no object called Item, so the brackets have to be tried as part of the name as
    // well as read as an index.
    EXPECT_EQ(app::findByPath("List/Item[7]"), odd);  // a name that looks like an index
    EXPECT_EQ(app::findByPath("Services/Loader"), loader);
    EXPECT_EQ(app::findByPath(""), nullptr);
    // A trailing slash leaves an empty last name, which matches nothing instead of falling back to
    // List.
    EXPECT_EQ(app::findByPath("List/"), nullptr);
}

TEST(ObjectPaths, QuotingAndNumbers) {
    // Quotes and backslashes get a backslash, newline and tab their short forms, and the remaining
    // control byte two hex digits.
    EXPECT_EQ(app::quoteText("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\x01\"");
    EXPECT_EQ(app::formatNumber(0.25f), "0.25");
    // Negative zero compares equal to zero but would normally print with its sign; the console
    // drops it.
    EXPECT_EQ(app::formatNumber(-0.0f), "0");
    EXPECT_EQ(app::formatNumber(3.0f), "3");
}

}  // namespace
