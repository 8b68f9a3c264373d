#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace app {

// Object paths: the names from the scene root down, joined by "/". Among siblings of the same
// name the first is written plainly and the later ones as "Name[1]", "Name[2]", ...
std::string objectPath(const engine::GameObject* object);
// The object at `path` in the active scene, else among the keep-alive objects; inactive objects
// are found too. nullptr when there is none.
engine::GameObject* findByPath(std::string_view path);

// One visible widget as the console shows it.
struct WidgetLine {
    std::string path;
    std::string text;  // the whole line: kind, path and state
};

// The visible widgets of the active scene and the keep-alive objects, in hierarchy order:
// labels, buttons (with the texts inside them as their caption), input fields (masked ones
// masked), toggles and sliders. Hidden objects, disabled components and empty or transparent
// labels are left out.
std::vector<WidgetLine> visibleWidgets();

// `text` in double quotes, with quotes, backslashes, control characters and DEL escaped.
std::string quoteText(std::string_view text);
// Shortest text that reads back as the same float ("0.5", "1", "12.25").
std::string formatNumber(float value);

}  // namespace app
