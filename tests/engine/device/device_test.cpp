/*
 * Exercises the device services as they behave on a desktop, where they record what was asked of
 * them so that a test can act and then read the record back. The services are process-wide
 * singletons, so the fixture has to clear their state and listeners before each test. Toasts take
 * their time from ServiceClock, which the fixture sets by hand. Gallery answers pass through
 * MainThreadQueue, so a callback runs only when a test drains the queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/core/time.h"
#include "engine/core/virtual_clock.h"
#include "engine/device/android_bridge.h"
#include "engine/device/gallery.h"
#include "engine/device/service_clock.h"
#include "engine/device/system.h"
#include "engine/device/toast.h"

namespace {

using namespace engine::device;

class Device : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ServiceClock::setManual(0);
        // Runs whatever an earlier test left queued, so that it cannot show up in this test's
        // first drain.
        engine::MainThreadQueue::instance().drain();
        ToastView::instance().reset();
        // Listeners in these tests capture local variables by reference, so one left over from an
        // earlier test would point at dead variables.
        ToastView::instance().setListener(nullptr);
        UrlOpener::instance().reset();
        UrlOpener::instance().setListener(nullptr);
        Clipboard::instance().reset();
        Screen::instance().reset();
        AppControl::instance().reset();
        AppControl::instance().setQuitListener(nullptr);
        AndroidBridge::instance().reset();
        GalleryPicker::instance().reset();
        GalleryPicker::instance().setRequestListener(nullptr);
    }
};

TEST_F(Device, ToastStaysForItsSecondsAtTheBottomCentre) {
    auto& view = ToastView::instance();
    engine::ServiceClock::setManual(10);
    view.show("Address Copied", 3);
    auto shown = view.current();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "Address Copied");
    EXPECT_EQ(shown->position, ToastPosition::BottomCentre);
    EXPECT_EQ(shown->background, engine::Color::black());
    // Shown at 10 for 3 seconds, the toast covers 10 up to but not including 13. Passing a time
    // asks about that moment; with no argument the service clock decides.
    EXPECT_TRUE(view.current(12.999));
    EXPECT_FALSE(view.current(13.0));
    engine::ServiceClock::advanceManual(3);
    EXPECT_FALSE(view.current());
}

TEST_F(Device, ToastsRunOnTheEngineClockWhateverTheTimeScale) {
    // Switches away from the fixture's manual clock, so that advancing the virtual clock moves
    // toast time.
    engine::ServiceClock::useEngineTime();
    engine::VirtualClock clock;
    engine::Time::setTimeScale(0);  // a paused game still lets the toast go
    ToastView::instance().show("Loading...", 3);
    clock.advance(2.9f);
    EXPECT_TRUE(ToastView::instance().current());
    // The steps stop at 2.9 and 3.1 seconds, on either side of the end, so the result does not
    // hang on an exact float sum.
    clock.advance(0.2f);
    EXPECT_FALSE(ToastView::instance().current());
}

TEST_F(Device, ANewerToastReplacesTheOneOnScreen) {
    auto& view = ToastView::instance();
    view.show("first", 3);
    engine::ServiceClock::setManual(1);
    view.show("second", 4, engine::Color{0.2f, 0.2f, 0.2f, 1});
    // Earlier moments are still answered from the record: at 0.5 the second toast, shown at 1, had
    // not started.
    EXPECT_EQ(view.current(0.5)->text, "first");
    // The first toast would have lasted until 3, but it gives way as soon as the second begins.
    // The second then ends at 1 + 4 = 5.
    EXPECT_EQ(view.current(2.0)->text, "second");
    EXPECT_EQ(view.current(4.5)->text, "second");  // past the first one's end
    EXPECT_FALSE(view.current(5.0));
    ASSERT_EQ(view.history().size(), 2u);
    EXPECT_EQ(view.history()[1].background.r, 0.2f);
}

TEST_F(Device, EmptyAndZeroLengthToasts) {
    auto& view = ToastView::instance();
    std::vector<std::string> printed;
    view.setListener([&](const Toast& t) { printed.push_back(t.text); });
    view.show("", 3);
    // An empty text still counts as a toast on screen, which is different from having none.
    EXPECT_TRUE(view.current());
    EXPECT_EQ(view.current()->text, "");
    // A negative length shows nothing, yet the toast is still recorded, reaches the listener and
    // ends the one before it.
    view.show("gone", -1);
    EXPECT_FALSE(view.current());  // replaced the empty one, and shows for no time
    EXPECT_EQ(printed, (std::vector<std::string>{"", "gone"}));
}

TEST_F(Device, OpeningALinkOnlyRecordsIt) {
    std::vector<std::string> heard;
    UrlOpener::instance().setListener([&](const std::string& url) { heard.push_back(url); });
    UrlOpener::instance().open("https://127.0.0.1:8443/terms-conditions");
    UrlOpener::instance().open("mailto:?subject=Check+out+this+app%21");
    // The listener and the record must hold the same addresses, unaltered and in the same order.
    EXPECT_EQ(UrlOpener::instance().opened(), heard);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Device, ClipboardScreenAndAppSwitches) {
    Clipboard::instance().setText("TQrZ9wBzDpDdKd1hxwuuFoWbgNuB9qYVDp");
    Clipboard::instance().setText("second");
    EXPECT_EQ(Clipboard::instance().text(), "second");
    EXPECT_EQ(Clipboard::instance().history().size(), 2u);

    auto& screen = Screen::instance();
    EXPECT_EQ(screen.sleepTimeout(), sleep_timeout::kSystemSetting);
    screen.setOrientation(ScreenOrientation::LandscapeLeft);
    screen.setSleepTimeout(sleep_timeout::kNeverSleep);
    // Going back to the starting value is recorded as a change of its own, so the list shows both
    // calls.
    screen.setSleepTimeout(sleep_timeout::kSystemSetting);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(screen.sleepTimeoutChanges(), (std::vector<int>{sleep_timeout::kNeverSleep, sleep_timeout::kSystemSetting}));

    auto& app = AppControl::instance();
    EXPECT_FALSE(app.isAndroid());
    EXPECT_EQ(app.platform(), RuntimePlatform::Desktop);
    app.setRunInBackground(true);
    EXPECT_TRUE(app.runInBackground());
    // Starts at -1 so that the 0 below proves the listener ran; a quit request without a code
    // reports 0.
    int heardCode = -1;
    app.setQuitListener([&](int code) { heardCode = code; });
    EXPECT_FALSE(app.quitRequested());
    app.requestQuit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(heardCode, 0);
}

TEST_F(Device, AndroidBridgeAnswersAsADesktop) {
    auto& activity = AndroidBridge::instance().currentActivity();
    bool ran = false;
    activity.runOnUiThread([&] { ran = true; });
    EXPECT_TRUE(ran);  // at once, before the call returned
    EXPECT_EQ(activity.uiThreadRuns(), 1);

    activity.setVolumeControlStream(kStreamMusic);
    EXPECT_EQ(activity.volumeControlStreams(), std::vector<int>{kStreamMusic});

    EXPECT_FALSE(activity.isPackageInstalled("org.telegram.messenger"));
    EXPECT_FALSE(activity.getPackageInfo("com.whatsapp", 0));
    // Both kinds of lookup go into one list in call order, even though neither finds a package.
    EXPECT_EQ(activity.packageQueries(), (std::vector<std::string>{"org.telegram.messenger", "com.whatsapp"}));

    // All three intents are recorded as started, but only a view intent with an address is passed
    // on to UrlOpener, so one link is opened.
    activity.startActivity({std::string(kActionView), "upi://pay?pa=merchant@bank&am=100"});
    activity.startActivity({"android.intent.action.SEND", "text"});
    activity.startActivity({std::string(kActionView), ""});
    EXPECT_EQ(activity.startedIntents().size(), 3u);
    EXPECT_EQ(UrlOpener::instance().opened(), std::vector<std::string>{"upi://pay?pa=merchant@bank&am=100"});
}

TEST_F(Device, GalleryAnswerQueuedBeforehandArrivesAtTheNextDrain) {
    auto& picker = GalleryPicker::instance();
    // The answer is stored before anyone asks, and the next pickImage takes it.
    picker.queueAnswer(GalleryAnswer::picked("/tmp/photo.png"));
    std::vector<GalleryAnswer> got;
    picker.pickImage([&](const GalleryAnswer& a) { got.push_back(a); });
    EXPECT_TRUE(got.empty());  // never inside the call
    ASSERT_EQ(picker.requests().size(), 1u);
    EXPECT_EQ(picker.requests()[0].mimeType, "image/*");
    // With no title given, the title falls back to the same text as the type filter.
    EXPECT_EQ(picker.requests()[0].title, "image/*");
    engine::MainThreadQueue::instance().drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].outcome, GalleryOutcome::Picked);
    EXPECT_EQ(got[0].path, "/tmp/photo.png");
    EXPECT_EQ(picker.waiting(), 0u);
}

TEST_F(Device, GalleryRequestsWaitForTheFrontEndAndAreAnsweredInOrder) {
    auto& picker = GalleryPicker::instance();
    std::vector<std::string> got;
    // The outcome is written as its enum number, so the expected first:2 and second:1 depend on
    // the order of GalleryOutcome: denied is 2 and cancelled is 1.
    picker.pickImage([&](const GalleryAnswer& a) { got.push_back("first:" + std::to_string(static_cast<int>(a.outcome))); });
    picker.pickImage([&](const GalleryAnswer& a) { got.push_back("second:" + std::to_string(static_cast<int>(a.outcome))); });
    EXPECT_EQ(picker.waiting(), 2u);
    // A drain without an answer must leave both requests waiting.
    engine::MainThreadQueue::instance().drain();
    EXPECT_TRUE(got.empty());

    // The front-end answers from its own thread; callbacks still run on the main thread's drain.
    std::thread frontEnd([&] {
        // The result tells whether a request was there to take the answer. Two are waiting, so the
        // oldest gets the first answer and the third answer finds none.
        EXPECT_TRUE(picker.answer(GalleryAnswer::denied()));
        EXPECT_TRUE(picker.answer(GalleryAnswer::cancelled()));
        EXPECT_FALSE(picker.answer(GalleryAnswer::picked("later.jpg")));  // nothing waits: kept for the next
    });
    // Joining before reading the list avoids a race, and the list is still empty because answering
    // only queues the callbacks.
    frontEnd.join();
    EXPECT_TRUE(got.empty());
    const auto mainThread = std::this_thread::get_id();
    std::string path;
    // This request picks up the kept answer, and its callback runs in the same drain as the two
    // earlier ones.
    picker.pickImage([&](const GalleryAnswer& a) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        path = a.path;
    });
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(got, (std::vector<std::string>{"first:2", "second:1"}));
    EXPECT_EQ(path, "later.jpg");
    EXPECT_EQ(picker.waiting(), 0u);
}

TEST_F(Device, GalleryFrontEndMayAnswerFromItsRequestListener) {
    auto& picker = GalleryPicker::instance();
    picker.setRequestListener([&](const GalleryRequest& r) {
        EXPECT_EQ(r.mimeType, "image/*");
        // Answering from inside the picker's own notification has to work, and a single drain
        // afterwards is enough to deliver the path.
        picker.answer(GalleryAnswer::picked("chosen.png"));
    });
    std::string path;
    picker.pickImage([&](const GalleryAnswer& a) { path = a.path; }, "Select", "image/*");
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(path, "chosen.png");
    EXPECT_EQ(picker.requests()[0].title, "Select");
}

}  // namespace
