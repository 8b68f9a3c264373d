// The app's start-up scene: the front-end on a fresh store fills the bar and arrives at the
// login scene, with a stored user at the home scene; the keep-alive services outlive the
// start-up scene and are not made twice when it is shown again.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/scene_list.h"
#include "engine/core/engine.h"
#include "engine/store/device_store.h"
#include "foundation/api_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/image_util.h"
#include "foundation/loader_util.h"
#include "foundation/main_thread_dispatcher.h"
#include "foundation/scene_loader.h"
#include "foundation/sprite_manager.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/secrets.h"

namespace {

using namespace Quillnet;

// The code starts at -1, so a result that was never filled in cannot pass for the 0 that the tests
// ask for.
struct ScriptRun {
    int code = -1;
    std::string out, err;
};

// Runs the console inside the test process, with string streams in place of its input and output.
// The script holds one command per line. The folder belongs to the caller, so a test can write a
// store into it before the run.
ScriptRun runScript(const testsupport::TempFolder& data, const std::string& script) {
    app::ConsoleOptions options;
    options.virtualClock = true;
    options.dataDir = data.path();
    std::istringstream in(script);
    std::ostringstream out, err;
    ScriptRun r;
    r.code = app::runConsole(options, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The bar's values as the console printed them, in order.
std::vector<float> barValues(const std::string& out) {
    std::vector<float> values;
    std::istringstream lines(out);
    // The prefix takes in the colon and the space, so what is left of the line is just the number:
    // "slider Canvas/LoadingBar: 0.25" gives 0.25. It has to match at the start of the line; a
    // text that is not a number makes std::stof throw, which fails the test.
    const std::string prefix = "slider Canvas/LoadingBar: ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) values.push_back(std::stof(line.substr(prefix.size())));
    return values;
}

// Has to be called before runScript: the console run is given only the folder, so the values must
// have been saved there by then.
void storeUser(const testsupport::TempFolder& data, const std::string& id, const std::string& token) {
    auto store = engine::DeviceStore::openInFolder(data.path());
    store->setString("id", id);
    store->setString("token", token);
    store->setString("profile_pic", "default.png");
    store->save();
}

TEST(StartupScene, AFreshStoreFillsTheBarAndArrivesAtTheLoginScene) {
    testsupport::TempFolder data;
    engine::LogCapture log;
    // Two commands end while the start-up scene is still up, `scene` and `wait 1`, and these give
    // the two bar readings expected below. When wait-until-scene ends, the login scene has taken
    // over and there is no bar left to print.
    const ScriptRun r = runScript(data, "scene\nwait 1\nwait-until-scene LoginRegister\nscene\nstore\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("scene: Start (0)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("label Canvas/Title: \"Loading\""), std::string::npos);
    // The bar moves every frame; the console shows where it stands once per command.
    const std::vector<float> bar = barValues(r.out);
    // An assertion and not an expectation, because the next lines index both readings.
    ASSERT_EQ(bar.size(), 2u) << r.out;
    EXPECT_GT(bar[1], bar[0]);
    // After `wait 1` the bar has moved but is not yet full, so the scene change cannot have come
    // first.
    EXPECT_LT(bar[1], 1.0f);
    EXPECT_NE(r.out.find("scene: LoginRegister (1)"), std::string::npos);
    EXPECT_NE(r.out.find("music = \"on\""), std::string::npos);
    EXPECT_NE(r.out.find("sound = \"on\""), std::string::npos);
    EXPECT_TRUE(log.contains("RES_Check New User!"));
    EXPECT_FALSE(log.contains("url "));  // nothing is asked of the backend
}

TEST(StartupScene, AStoredUserArrivesAtTheHomeSceneAndTheCacheRefreshes) {
    testsupport::TempFolder data;
    testsupport::Sandbox sandbox;
    // Built on the sandbox and declared after it, so it is also destroyed before it.
    testsupport::ScopedBackend backend(sandbox);
    const auto user = sandbox.seedUser({{"mobile", "9000000003"}, {"password", testsupport::randomHex(12)}});
    const std::string id = user["id"], token = user["token"];
    // The id and token are those the sandbox gave the seeded user, so the profile request made
    // during the run is for a user it knows.
    storeUser(data, id, token);
    engine::LogCapture log;
    const ScriptRun r = runScript(data, "wait-until-scene HomePage\nscene\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("scene: HomePage (2)"), std::string::npos) << r.out;
    // The cache's refresh; the home screen sends its own profile request as well.
    EXPECT_GE(sandbox.requests("/api/User/profile").size(), 1u);
    EXPECT_TRUE(log.contains("CHECK SAVE OR NOT::" + id));
    // Two different tokens are looked for: the seeded user's own and the one the sandbox expects
    // in the request header. The capture was started before the run, so it covers the whole of it.
    testsupport::expectNoSecret(log, token);
    testsupport::expectNoSecret(log, sandbox.token());
}

TEST(StartupScene, TheExecutableReachesTheLoginSceneOnAFreshStore) {
    testsupport::TempFolder data;
    // Unlike the tests above, this one starts the built program as a process of its own, so the
    // command-line options and the real standard streams are covered too.
    testsupport::ChildProcess app({std::string(QUILLNET_BINARY_DIR) + "/app/quillnet", "--virtual-clock",
                                   "--data-dir", data.path().string()});
    app.writeLine("wait-until-scene LoginRegister");
    app.writeLine("scene");
    // With the input closed, the program meets the end of its script after the second command and
    // can finish by itself; the exit code below depends on that.
    app.closeInput();
    bool arrived = false;
    while (auto line = app.readLine(std::chrono::seconds(20))) {
        // The loop goes on after the match, so the rest of the output is read before the wait for
        // the exit code. The whole line has to be equal, not just contain the text.
        if (*line == "scene: LoginRegister (1)") arrived = true;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(app.wait(std::chrono::seconds(10)), 0);
}

// Drives the scenes directly, without the console: the test steps the clock itself. The scenes are
// registered in SetUp because the test loads the first one by its index.
class StartupServices : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock;
    void SetUp() override { app::registerScenes(app::buildList()); }
};

TEST_F(StartupServices, TheServicesLiveOnAfterTheStartUpSceneAndAreNotMadeTwice) {
    engine::SceneManager::loadScene(0);
    clock.step();
    // Held as plain pointers to the common base, so the two lists can be compared address by
    // address without touching the objects.
    const std::vector<engine::Object*> services = {APIManager::Instance.get(), LoaderUtil::instance.get(),
                                                   SceneLoader::Instance.get(), AudioManager::Instance.get(),
                                                   ImageUtil::Instance(), SpriteManager::Instance.get(),
                                                   MainThreadDispatcher::Instance.get()};
    // Without this check, services that were never made would give two lists of nulls, and those
    // would compare equal.
    for (auto* s : services) ASSERT_NE(s, nullptr);
    ASSERT_TRUE(clock.runUntil([] { return engine::SceneManager::activeSceneName() == "LoginRegister"; }, 3.0f));

    // The call goes through the SceneLoader made on the first visit, so it also shows that this
    // object still works after its scene has gone.
    SceneLoader::Instance->LoadScene(0);  // the back key's way to the first scene
    ASSERT_TRUE(clock.runUntil([] { return engine::SceneManager::activeSceneName() == "Start"; }, 5.0f));
    // Two further frames let the objects of the second start-up scene run their own start code,
    // and let duplicates that are destroyed at the end of a frame disappear before the count.
    clock.step(2);
    const std::vector<engine::Object*> after = {APIManager::Instance.get(), LoaderUtil::instance.get(),
                                                SceneLoader::Instance.get(), AudioManager::Instance.get(),
                                                ImageUtil::Instance(), SpriteManager::Instance.get(),
                                                MainThreadDispatcher::Instance.get()};
    EXPECT_EQ(after, services);
    // Equal pointers do not rule out a second object that left the shared instance alone, so the
    // live objects are counted as well.
    EXPECT_EQ(engine::findObjectsOfType<APIManager>().size(), 1u);
    EXPECT_EQ(engine::findObjectsOfType<SpriteManager>().size(), 1u);
    EXPECT_EQ(engine::findObjectsOfType<AudioManager>().size(), 1u);
    // The second visit must also move on to the login scene, with the services it found already
    // there.
    ASSERT_TRUE(clock.runUntil([] { return engine::SceneManager::activeSceneName() == "LoginRegister"; }, 3.0f));
}

}  // namespace
