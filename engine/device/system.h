#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine::device {

// Opening a link "in the browser or another app". Nothing is launched from here: each address is
// recorded and handed to the listener, and the front-end decides what to show or do with it.
class UrlOpener {
public:
    static UrlOpener& instance();

    void open(std::string url);
    const std::vector<std::string>& opened() const { return opened_; }
    void setListener(std::function<void(const std::string&)> listener) { listener_ = std::move(listener); }
    void reset() { opened_.clear(); }

private:
    std::vector<std::string> opened_;
    std::function<void(const std::string&)> listener_;
};

// The system clipboard's text.
class Clipboard {
public:
    static Clipboard& instance();

    void setText(std::string text);
    const std::string& text() const { return text_; }
    const std::vector<std::string>& history() const { return history_; }  // every text put there
    void reset();

private:
    std::string text_;
    std::vector<std::string> history_;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Values of the screen sleep timeout besides a number of seconds.
namespace sleep_timeout {
inline constexpr int kNeverSleep = -1;
inline constexpr int kSystemSetting = -2;
}  // namespace sleep_timeout

// Screen orientation and sleep timeout as the app last set them.
class Screen {
public:
    static Screen& instance();

    void setOrientation(ScreenOrientation orientation);
    ScreenOrientation orientation() const { return orientation_; }
    const std::vector<ScreenOrientation>& orientationChanges() const { return orientationChanges_; }

    void setSleepTimeout(int timeout);  // seconds, or a sleep_timeout value
    int sleepTimeout() const { return sleepTimeout_; }
    const std::vector<int>& sleepTimeoutChanges() const { return sleepTimeoutChanges_; }

    void reset();

private:
    ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
    int sleepTimeout_ = sleep_timeout::kSystemSetting;
    std::vector<ScreenOrientation> orientationChanges_;
    std::vector<int> sleepTimeoutChanges_;
};

enum class RuntimePlatform { Desktop, Android };

// Application-level switches: running in the background, quitting, which platform this is.
class AppControl {
public:
    static AppControl& instance();

    void setRunInBackground(bool run);
    bool runInBackground() const { return runInBackground_; }

    // Asks the app to end (Application::quit: the real-time driver stops after this frame); recorded.
    void requestQuit(int exitCode = 0);
    bool quitRequested() const { return quitRequests_ > 0; }
    int quitRequests() const { return quitRequests_; }
    int exitCode() const { return exitCode_; }
    void setQuitListener(std::function<void(int)> listener) { quitListener_ = std::move(listener); }

    // Desktop unless the front-end says it stands in for the phone.
    RuntimePlatform platform() const { return platform_; }
    void setPlatform(RuntimePlatform platform) { platform_ = platform; }
    bool isAndroid() const { return platform() == RuntimePlatform::Android; }

    // Back to the start state (the platform too).
    void reset();

private:
    RuntimePlatform platform_ = RuntimePlatform::Desktop;
    bool runInBackground_ = false;
    int quitRequests_ = 0;
    int exitCode_ = 0;
    std::function<void(int)> quitListener_;
};

}  // namespace engine::device
