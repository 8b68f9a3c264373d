#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace app {

// Reports of the device services (toasts, opened addresses, gallery requests), kept until the
// screen printer shows them after the widgets. Any thread may add one.
void notice(std::string line);
std::vector<std::string> takeNotices();

// The active scene as text: the whole screen when the scene changes, else the widgets and world
// renderers (world_view.h) whose line changed, "gone PATH" for those no longer shown, then the
// notices.
class ScreenPrinter {
public:
    explicit ScreenPrinter(std::ostream& out) : out_(out) {}

    void printChanges();
    // Every visible widget, under a "-- Scene (index): N widgets --" line.
    void showAll();

private:
    std::ostream& out_;
    bool printed_ = false;
    std::string sceneName_;
    int sceneIndex_ = -1;
    std::map<std::string, std::string> last_;
};

}  // namespace app
