/*
 * Prints the active scene as text, either whole or as the difference from the previous print. The
 * printer remembers the last line printed for each path, and both print methods update that
 * memory, so a full listing also becomes the base for the next comparison. Notices wait in a
 * separate queue under a mutex until printChanges takes them and writes them after the scene's
 * lines.
 */
#include "app/screen_printer.h"

#include <deque>
#include <mutex>
#include <ostream>

#include "app/widget_view.h"
#include "app/world_view.h"
#include "engine/core/scene.h"

namespace app {
namespace {

struct Notices {
    std::mutex mutex;
    std::deque<std::string> lines;
};

// The queue is built on the first call, and the language makes that initialisation thread-safe, so
// notices may arrive before any printer exists.
Notices& notices() {
    static Notices n;
    return n;
}

}  // namespace

void notice(std::string line) {
    auto& n = notices();
    std::lock_guard lock(n.mutex);
    n.lines.push_back(std::move(line));
}

// Copying and clearing happen under one lock, so a line added meanwhile is neither lost nor
// returned twice.
std::vector<std::string> takeNotices() {
    auto& n = notices();
    std::lock_guard lock(n.mutex);
    std::vector<std::string> out(n.lines.begin(), n.lines.end());
    n.lines.clear();
    return out;
}

void ScreenPrinter::printChanges() {
    engine::Scene& scene = engine::SceneManager::activeScene();
    // Widgets, then the world's renderers (keyed apart: a path may hold both).
    auto lines = visibleWidgets();
    for (auto& l : visibleWorld()) lines.push_back({"world:" + l.path, std::move(l.text)});
    if (!printed_ || scene.name() != sceneName_ || scene.buildIndex() != sceneIndex_) {
        printed_ = true;
        sceneName_ = scene.name();
        sceneIndex_ = scene.buildIndex();
        out_ << "== scene " << sceneName_ << " (" << sceneIndex_ << ") ==\n";
        for (const auto& l : lines) out_ << l.text << '\n';
    } else {
        // Collects the paths present in this pass, so that remembered paths missing from it can be
        // reported as gone below.
        std::map<std::string, std::string> now;
        for (const auto& l : lines) {
            now[l.path] = l.text;
            auto it = last_.find(l.path);
            if (it == last_.end() || it->second != l.text) out_ << l.text << '\n';
        }
        // The six characters of the prefix are cut off again: "world:Reel" is printed as "gone
        // Reel (world)".
        for (const auto& [path, text] : last_)
            if (!now.count(path))
                out_ << "gone " << (path.starts_with("world:") ? path.substr(6) + " (world)" : path) << '\n';
    }
    last_.clear();
    for (const auto& l : lines) last_[l.path] = l.text;
    for (const auto& n : takeNotices()) out_ << n << '\n';
    out_.flush();
}

void ScreenPrinter::showAll() {
    auto lines = visibleWidgets();
    engine::Scene& scene = engine::SceneManager::activeScene();
    out_ << "-- " << scene.name() << " (" << scene.buildIndex() << "): " << lines.size() << " widgets --\n";
    for (const auto& l : lines) out_ << l.text << '\n';
    // Only widget entries are dropped, since world renderers aren't listed here and must stay
    // known for the next printChanges.
    std::erase_if(last_, [](const auto& entry) { return !entry.first.starts_with("world:"); });
    for (const auto& l : lines) last_[l.path] = l.text;
    out_.flush();
}

}  // namespace app
