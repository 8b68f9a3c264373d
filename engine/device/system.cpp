/*
 * Keeps what the app asked of the device as plain values and lists, without touching the real
 * desktop. Four independent singletons are each created at first use and join the device reset at
 * that moment. Link openings and quit requests are also passed to a front-end listener, which a
 * reset leaves in place.
 */
#include "engine/device/system.h"

#include "engine/core/application.h"
#include "engine/core/detail/engine_state.h"
#include "engine/core/reset_hooks.h"

namespace engine::device {

UrlOpener& UrlOpener::instance() {
    static UrlOpener& opener = [] () -> UrlOpener& {
        auto& made = detail::EngineState::adopt(new UrlOpener);
        ResetHooks::join("device: url opener", [&made] { made.reset(); }, ResetScope::Device);
        return made;
    }();
    return opener;
}

void UrlOpener::open(std::string url) {
    // Stored before the listener is told, so opened() already includes this address when the
    // listener looks.
    opened_.push_back(std::move(url));
    if (listener_) listener_(opened_.back());
}

Clipboard& Clipboard::instance() {
    static Clipboard& clipboard = [] () -> Clipboard& {
        auto& made = detail::EngineState::adopt(new Clipboard);
        ResetHooks::join("device: clipboard", [&made] { made.reset(); }, ResetScope::Device);
        return made;
    }();
    return clipboard;
}

void Clipboard::setText(std::string text) {
    // The history takes its copy first, since the next step moves the text away.
    history_.push_back(text);
    text_ = std::move(text);
}

void Clipboard::reset() {
    text_.clear();
    history_.clear();
}

Screen& Screen::instance() {
    static Screen& screen = [] () -> Screen& {
        auto& made = detail::EngineState::adopt(new Screen);
        ResetHooks::join("device: screen", [&made] { made.reset(); }, ResetScope::Device);
        return made;
    }();
    return screen;
}

void Screen::setOrientation(ScreenOrientation orientation) {
    orientation_ = orientation;
    // Each call adds an entry, even one that sets the orientation already in force.
    orientationChanges_.push_back(orientation);
}

void Screen::setSleepTimeout(int timeout) {
    sleepTimeout_ = timeout;
    sleepTimeoutChanges_.push_back(timeout);
}

void Screen::reset() {
    // These values repeat the member initialisers in the header; change both together, or a reset
    // screen will differ from a new one.
    orientation_ = ScreenOrientation::AutoRotation;
    sleepTimeout_ = sleep_timeout::kSystemSetting;
    orientationChanges_.clear();
    sleepTimeoutChanges_.clear();
}

AppControl& AppControl::instance() {
    static AppControl& control = [] () -> AppControl& {
        auto& made = detail::EngineState::adopt(new AppControl);
        ResetHooks::join("device: app control", [&made] { made.reset(); }, ResetScope::Device);
        return made;
    }();
    return control;
}

void AppControl::setRunInBackground(bool run) { runInBackground_ = run; }

void AppControl::requestQuit(int exitCode) {
    // Count and code are stored before anyone is told, so the listener can read them. Repeated
    // requests add to the count and the last code stays: requestQuit(0) then requestQuit(2) leaves
    // 2 requests and code 2.
    ++quitRequests_;
    exitCode_ = exitCode;
    Application::quit();  // the real-time driver stops after this frame
    if (quitListener_) quitListener_(exitCode);
}

void AppControl::reset() {
    platform_ = RuntimePlatform::Desktop;
    runInBackground_ = false;
    quitRequests_ = 0;
    exitCode_ = 0;
}

}  // namespace engine::device
