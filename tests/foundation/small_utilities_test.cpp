// Object pool, queue operations, the main-thread queue, the common log lines and toasts, and
// the loader service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "engine/device/toast.h"
#include "foundation/common_util.h"
#include "foundation/loader_util.h"
#include "foundation/main_thread_dispatcher.h"
#include "foundation/object_pool_util.h"
#include "foundation/queue_util.h"
#include "tests/foundation/app_fixture.h"

namespace {

using namespace Quillnet;

// The action queue is static and outlives a test, so it is cleared on both sides. Queued actions
// capture test locals by reference, and one left over would run on variables that are gone.
class SmallUtilitiesTest : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock;
    engine::LogCapture log;

    void SetUp() override {
        // The toast and link checks compare whole histories, so these must start empty.
        testsupport::resetDeviceServices();
        MainThreadDispatcher::Clear();
    }
    void TearDown() override { MainThreadDispatcher::Clear(); }
};

TEST_F(SmallUtilitiesTest, ThePoolHandsOutItsCopiesInCreationOrderThenNewOnes) {
    auto* prefab = engine::GameObject::create("Coin");
    auto* pool = testsupport::spawn<ObjectPoolUtil>("Pool");
    pool->InitializePool(prefab, 3);
    ASSERT_EQ(pool->QueuedCount(), 3u);
    std::vector<engine::GameObject*> copies;
    // The copies are children of the pool, inactive while queued; their child order is taken as
    // the creation order for the check below.
    for (auto* child : pool->transform()->children()) {
        EXPECT_FALSE(child->gameObject()->activeSelf());
        copies.push_back(child->gameObject());
    }
    ASSERT_EQ(copies.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* got = pool->GetObject();
        EXPECT_EQ(got, copies[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(got->activeSelf());
    }
    // The queue is used up, so this call makes a new copy from the template instead of returning
    // null.
    engine::GameObject* extra = pool->GetObject();
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(extra->name(), "Coin(Clone)");
    EXPECT_EQ(pool->QueuedCount(), 0u);  // not tracked until returned

    pool->ReturnObject(extra);
    EXPECT_FALSE(extra->activeSelf());
    // Rescales only what is queued at this moment. The returned extra is the one queued copy; the
    // three handed out keep their scale of 1.
    pool->SetLocalScale(0.5f);
    EXPECT_FLOAT_EQ(extra->transform()->localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(copies[0]->transform()->localScale().x, 1.0f);  // handed out: not rescaled
    EXPECT_EQ(pool->GetObject(), extra);
}

TEST_F(SmallUtilitiesTest, APoolOfSizeZeroKeepsTheTemplateOnly) {
    auto* prefab = engine::GameObject::create("Coin");
    auto* pool = testsupport::spawn<ObjectPoolUtil>("Pool");
    pool->InitializePool(prefab, 0);
    EXPECT_EQ(pool->QueuedCount(), 0u);
    EXPECT_EQ(pool->transform()->childCount(), 0);
    // An empty pool still serves requests, because the template is kept even when no copies are
    // made.
    ASSERT_NE(pool->GetObject(), nullptr);
}

TEST_F(SmallUtilitiesTest, APoolSkipsCopiesDestroyedWhileQueued) {
    auto* prefab = engine::GameObject::create("Coin");
    auto* pool = testsupport::spawn<ObjectPoolUtil>("Pool");
    pool->InitializePool(prefab, 2);
    engine::GameObject* first = pool->transform()->getChild(0)->gameObject();
    engine::GameObject* second = pool->transform()->getChild(1)->gameObject();
    // Leaves a dead entry at the head of the queue; the pool has to pass over it and hand out the
    // second copy.
    engine::destroy(first);
    clock.step();
    EXPECT_EQ(pool->GetObject(), second);
}

TEST_F(SmallUtilitiesTest, DequeueLastAndEnqueueFrontKeepTheOtherItemsInOrder) {
    std::queue<std::string> q;
    for (const char* s : {"a", "b", "c"}) q.push(s);
    // std::queue pops only at the front and pushes only at the back, so taking the last item or
    // adding a first one means moving the others, whose order must survive.
    EXPECT_EQ(QueueUtil::DequeueLast(q), "c");
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q.front(), "a");
    EXPECT_EQ(q.back(), "b");

    QueueUtil::EnqueueFront(q, std::string("x"));
    std::vector<std::string> order;
    while (!q.empty()) {
        order.push_back(q.front());
        q.pop();
    }
    EXPECT_THAT(order, ::testing::ElementsAre("x", "a", "b"));
    // The loop above has emptied the queue; an empty one gives nullopt, whereas calling front() or
    // pop() on it would be undefined.
    EXPECT_EQ(QueueUtil::DequeueLast(q), std::nullopt);
}

TEST_F(SmallUtilitiesTest, EnqueuesFromTwoThreadsRunInTheNextDrainInTheirOrder) {
    testsupport::spawn<MainThreadDispatcher>("Dispatcher");
    std::vector<int> ran;
    std::thread a([&] { MainThreadDispatcher::Enqueue([&] { ran.push_back(1); }); });
    // Joined before the second thread starts, which fixes the order of the two enqueues and makes
    // 1, 2 the only right result.
    a.join();
    std::thread b([&] { MainThreadDispatcher::Enqueue([&] { ran.push_back(2); }); });
    b.join();
    // Nothing may run on the enqueuing thread; the actions wait for the dispatcher's frame.
    EXPECT_TRUE(ran.empty());
    clock.step();
    EXPECT_THAT(ran, ::testing::ElementsAre(1, 2));
}

TEST_F(SmallUtilitiesTest, AnActionEnqueuedDuringTheDrainRunsInTheSameDrain) {
    std::vector<int> ran;
    MainThreadDispatcher::Enqueue([&] {
        ran.push_back(1);
        // Enqueued from inside a running action. A drain that held a plain mutex while calling
        // actions would lock up here, and one that worked on a snapshot of the queue would return
        // 1.
        MainThreadDispatcher::Enqueue([&] { ran.push_back(2); });
    });
    EXPECT_EQ(MainThreadDispatcher::Drain(), 2u);
    EXPECT_THAT(ran, ::testing::ElementsAre(1, 2));
}

TEST_F(SmallUtilitiesTest, ManyThreadsEnqueueWhileTheMainThreadDrains) {
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Four threads with 500 actions each give the 2000 that the loop below waits for,
            // draining while they are still adding.
            for (int i = 0; i < 500; ++i) MainThreadDispatcher::Enqueue([&] { ++count; });
        });
    while (count < 2000) MainThreadDispatcher::Drain();
    for (auto& t : threads) t.join();
    // All 2000 have run by now, so this drain should find nothing; an action kept in the queue
    // twice would push the count over.
    MainThreadDispatcher::Drain();
    EXPECT_EQ(count, 2000);
}

TEST_F(SmallUtilitiesTest, ActionsWaitForADispatcherAndALaterDispatcherDrainsUnregistered) {
    int ran = 0;
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    // With no dispatcher in the scene, a frame leaves the queue untouched and the action is kept,
    // not dropped.
    clock.step();
    EXPECT_EQ(ran, 0);
    auto* first = testsupport::spawn<MainThreadDispatcher>("Dispatcher");
    clock.step();
    EXPECT_EQ(ran, 1);

    // The second dispatcher neither takes over Instance nor destroys itself, so it is there to
    // drain the queue once the first is gone.
    engine::Handle<MainThreadDispatcher> later = testsupport::spawn<MainThreadDispatcher>("Dispatcher");
    EXPECT_EQ(MainThreadDispatcher::Instance.get(), first);
    engine::destroy(first->gameObject());
    clock.step();
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    clock.step();
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(later.exists());
}

TEST_F(SmallUtilitiesTest, AFailingActionIsLoggedAndTheRestStillRun) {
    int ran = 0;
    // The exception must be caught around the single action; if it left the drain, the action
    // queued behind it would not run.
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("broken"); });
    MainThreadDispatcher::Enqueue([&] { ++ran; });
    MainThreadDispatcher::Drain();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.contains("MainThreadDispatcher: an action failed: broken"));
}

TEST_F(SmallUtilitiesTest, CommonLogLinesCarryTheirTags) {
    CommonUtil::CheckLog("+ step");
    CommonUtil::ValueLog("v");
    CommonUtil::LogError("bad");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "RES_Check + step");
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[1].text, "RES_Value v");
    EXPECT_EQ(lines[2].text, "RES_Error bad");
    EXPECT_EQ(lines[2].level, engine::LogLevel::Error);
}

TEST_F(SmallUtilitiesTest, ToastsLastThreeSecondsAndTheNewestReplacesTheOld) {
    CommonUtil::ShowToast("first");
    CommonUtil::ShowToastDebug("second");
    // A reference to the live list, so it is read before the empty toast below adds a third entry.
    const auto& history = engine::device::ToastView::instance().history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].text, "second");
    EXPECT_DOUBLE_EQ(history[1].seconds, 3.0);
    EXPECT_EQ(history[1].background, engine::Color::black());
    ASSERT_TRUE(engine::device::ToastView::instance().current());
    EXPECT_EQ(engine::device::ToastView::instance().current()->text, "second");
    // An empty text is not filtered out: it is recorded like the others.
    CommonUtil::ShowToast("");
    EXPECT_EQ(engine::device::ToastView::instance().history().back().text, "");
}

TEST_F(SmallUtilitiesTest, TheFormattedWalletIsTheStoredWalletWhateverTheArgument) {
    store.store().setString("wallet", "1250.50");
    // The argument is ignored: both "" and "7" give back the stored text unchanged.
    EXPECT_EQ(CommonUtil::GetFormattedWallet(""), "1250.50");
    EXPECT_EQ(CommonUtil::GetFormattedWallet("7"), "1250.50");
}

TEST_F(SmallUtilitiesTest, TheLegalPagesOpenOnTheBackendHost) {
    Configuration::Configure({"api.test", "socket.test"});
    CommonUtil::OpenTandC();
    CommonUtil::OpenPrivacyPolicy();
    // The hosts are static, so the build's own are put back for later tests. The two addresses are
    // already recorded and the check below isn't affected.
    Configuration::Configure(Configuration::BuildHosts());
    EXPECT_THAT(engine::device::UrlOpener::instance().opened(),
                ::testing::ElementsAre("https://api.test/terms-conditions", "https://api.test/privacy-policy"));
}

TEST_F(SmallUtilitiesTest, TheLoaderKeepsTheAppAwakeAndLoadsScenesByName) {
    engine::SceneManager::setBuildScene(0, "Start", [](engine::Scene&) {});
    engine::SceneManager::setBuildScene(1, "LoginRegister", [](engine::Scene&) {});
    engine::SceneManager::loadScene(0);
    auto* loader = testsupport::spawn<LoaderUtil>("LoaderUtil");
    EXPECT_TRUE(engine::device::AppControl::instance().runInBackground());
    EXPECT_EQ(engine::device::Screen::instance().sleepTimeout(), engine::device::sleep_timeout::kNeverSleep);
    EXPECT_EQ(LoaderUtil::instance.get(), loader);

    // The second loader has to remove itself; the check waits until after the scene change, which
    // also shows that the first one outlives its scene.
    engine::Handle<LoaderUtil> second = testsupport::spawn<LoaderUtil>("LoaderUtil");
    loader->LoadScene("LoginRegister");
    ASSERT_TRUE(clock.runUntil([] { return engine::SceneManager::activeSceneName() == "LoginRegister"; }, 2.0f));
    EXPECT_FALSE(second.exists());
    EXPECT_EQ(LoaderUtil::instance.get(), loader);

    loader->ShowToast("hello");
    EXPECT_EQ(engine::device::ToastView::instance().history().back().text, "hello");
    // Shutting down hands the screen timeout back to the system, so the never-sleep setting lasts
    // no longer than the app.
    engine::Application::shutdown();
    EXPECT_EQ(engine::device::Screen::instance().sleepTimeout(), engine::device::sleep_timeout::kSystemSetting);
}

}  // namespace
