#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::device {

inline constexpr std::string_view kActionView = "android.intent.action.VIEW";
inline constexpr int kStreamMusic = 3;  // the music stream's number on the phone

// An intent as the app builds it: an action and a data address.
struct AndroidIntent {
    std::string action;
    std::string data;
};

// What the package manager tells about an installed app.
struct AndroidPackageInfo {
    std::string packageName;
};

// The desktop stand-in for the phone's current activity: the same calls, answered on the spot.
class AndroidActivity {
public:
    // Runs `action` at once on the calling thread (the desktop has no separate UI thread).
    void runOnUiThread(const std::function<void()>& action);
    // A view intent with a data address opens that address (UrlOpener); others are only recorded.
    void startActivity(const AndroidIntent& intent);
    // Tests: the next startActivity fails as the phone's bridge does, throwing std::runtime_error
    // with this text (e.g. "android.content.ActivityNotFoundException: No Activity found"); nothing opens.
    void failNextStart(std::string error) { nextStartError_ = std::move(error); }
    // Which stream the volume keys control; recorded, no effect here.
    void setVolumeControlStream(int stream);
    // The package manager's answer: no app is installed on the desktop (nullopt) unless a test
    // has installed it.
    std::optional<AndroidPackageInfo> getPackageInfo(std::string_view packageName, int flags);
    // Makes the stand-in answer that this app is installed (until reset).
    void installPackage(std::string packageName);
    // getPackageInfo(name, 0) answered: false here.
    bool isPackageInstalled(std::string_view packageName);

    // What was asked, for tests.
    const std::vector<AndroidIntent>& startedIntents() const { return startedIntents_; }
    const std::vector<int>& volumeControlStreams() const { return volumeControlStreams_; }
    const std::vector<std::string>& packageQueries() const { return packageQueries_; }
    int uiThreadRuns() const { return uiThreadRuns_; }
    void reset();

private:
    std::vector<AndroidIntent> startedIntents_;
    std::string nextStartError_;
    std::vector<int> volumeControlStreams_;
    std::vector<std::string> packageQueries_;
    std::vector<std::string> installedPackages_;
    int uiThreadRuns_ = 0;
};

// The bridge to the phone's platform, as a desktop layer.
class AndroidBridge {
public:
    static AndroidBridge& instance();
    AndroidActivity& currentActivity() { return activity_; }
    void reset() { activity_.reset(); }

private:
    AndroidActivity activity_;
};

}  // namespace engine::device
