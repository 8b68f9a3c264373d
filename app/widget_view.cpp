/*
 * Turns the live object hierarchy into text lines, and object paths back into objects. A listing
 * runs from visibleWidgets() through rootSets() into a Collector, which walks the active objects
 * depth first and appends lines for the widgets it recognises. A lookup runs from findByPath()
 * through the same root sets, one path segment at a time. Both directions depend on one naming
 * rule for repeated siblings, which is spelled out in segmentOf(), visitAll() and pick(); a change
 * to one must be made in the other two, or listed paths stop leading back to their objects.
 */
#include "app/widget_view.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "slot/toolkit/p_slider.h"

namespace app {
namespace {

using engine::GameObject;

// A root object has no parent, so its siblings are the root objects of its scene. With neither
// parent nor scene the list is empty, and segmentOf() then falls back to the plain name.
std::vector<GameObject*> siblingsOf(const GameObject* object) {
    std::vector<GameObject*> out;
    if (const GameObject* parent = object->parent()) {
        for (const auto& child : parent->childObjects()) out.push_back(child.get());
    } else if (engine::Scene* scene = object->scene()) {
        out = scene->rootGameObjects();
    }
    return out;
}

std::string segmentOf(const GameObject* object) {
    // Counts the same-named siblings that come before the object, and stops at the object itself.
    // Among Tile, Row, Tile, Tile the last has two before it and becomes "Tile[2]".
    int same = 0;
    for (GameObject* sibling : siblingsOf(object)) {
        if (sibling == object) break;
        if (sibling->name() == object->name()) ++same;
    }
    return same == 0 ? object->name() : object->name() + "[" + std::to_string(same) + "]";
}

// "Name" or "Name[n]": the n-th object of that name among `candidates`.
GameObject* pick(const std::vector<GameObject*>& candidates, std::string_view segment) {
    // The whole segment is tried as a name first, so an object really named "Slot[1]" is found
    // before the brackets are read as an index.
    for (GameObject* g : candidates)
        if (g->name() == segment) return g;
    if (segment.empty() || segment.back() != ']') return nullptr;
    auto open = segment.rfind('[');
    if (open == std::string_view::npos) return nullptr;
    std::string_view name = segment.substr(0, open);
    // For "Tile[2]" `open` is 4 and the size 7, which leaves 7 - 4 - 2 = 1 character between the
    // brackets.
    std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    int index = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Empty brackets and numbers too large for an int set `ec`, and "[1x]" stops short of the end.
    // A negative index is refused because the countdown below starts under zero and could not meet
    // it.
    if (ec != std::errc() || end != digits.data() + digits.size() || index < 0) return nullptr;
    // The index drops only when the name matches. "Tile[2]" passes two Tiles at 2 and 1 and
    // returns the third at 0; "Tile[0]" finds the first one, like the plain name.
    for (GameObject* g : candidates)
        if (g->name() == name && index-- == 0) return g;
    return nullptr;
}

GameObject* findIn(const std::vector<GameObject*>& roots, std::string_view path) {
    // One leading slash is optional: "/Canvas/Play" and "Canvas/Play" lead to the same object.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    std::vector<GameObject*> level = roots;
    GameObject* found = nullptr;
    while (true) {
        auto slash = path.find('/');
        // Without a further slash substr() takes the whole rest as the last segment. A trailing
        // slash leaves an empty last segment, which matches only an object with an empty name.
        std::string_view segment = path.substr(0, slash);
        found = pick(level, segment);
        if (!found || slash == std::string_view::npos) return found;
        path.remove_prefix(slash + 1);
        level.clear();
        for (const auto& child : found->childObjects()) level.push_back(child.get());
    }
}

// Accepts null, so callers can pass the result of a component lookup or a dynamic_cast straight
// in.
bool shows(const engine::Text* text) {
    return text && text->isActiveAndEnabled() && !text->text().empty() && text->alpha() > 0.0f;
}

// Holds the lines of one listing. visit() and visitAll() call each other and append as they go, so
// a parent's line comes before those of its children.
struct Collector {
    std::vector<WidgetLine> lines;

    static std::string state(const engine::Selectable* s) { return s->interactable() ? "" : " [disabled]"; }

    // Texts under a button or toggle that belong to no widget of their own: its caption.
    static void caption(const GameObject* object, std::vector<std::string>& parts, bool top) {
        if (!object->activeInHierarchy()) return;
        // The button or toggle is itself a Selectable, so without `top` the walk would end at once
        // and the caption would be empty. A nested Selectable cuts off its whole branch, even when
        // that component is disabled.
        if (!top && (object->getComponent<engine::Selectable>() != nullptr)) return;
        auto* text = object->getComponent<engine::Text>();
        if (shows(text)) parts.push_back(text->text());
        for (const auto& child : object->childObjects()) caption(child.get(), parts, false);
    }
    static std::string captionOf(const GameObject* object) {
        std::vector<std::string> parts;
        caption(object, parts, true);
        std::string out;
        // The texts "Buy" and "100" give "Buy | 100". An empty `out` reliably means the first
        // part, since shows() lets no empty text through.
        for (const auto& p : parts) out += (out.empty() ? "" : " | ") + p;
        return out;
    }

    void add(const std::string& path, std::string text) { lines.push_back({path, std::move(text)}); }

    // Visits `objects` (siblings, in order) under `parentPath`, naming repeats as objectPath() does.
    void visitAll(const std::vector<GameObject*>& objects, const std::string& parentPath, bool insideWidget) {
        // The keys are views of the names, so no object in the list may be renamed or destroyed
        // during the loop.
        std::unordered_map<std::string_view, int> seen;
        for (GameObject* g : objects) {
            // Counted before the activity check, so a hidden sibling keeps its number: after a
            // hidden "Row" the visible second one is still "Row[1]", the path findByPath()
            // expects.
            int same = seen[g->name()]++;
            if (!g->activeInHierarchy()) continue;
            std::string segment = same == 0 ? g->name() : g->name() + "[" + std::to_string(same) + "]";
            visit(g, parentPath.empty() ? segment : parentPath + "/" + segment, insideWidget);
        }
    }

    void visit(const GameObject* object, const std::string& path, bool insideWidget) {
        // Set for the kinds whose line already shows their text, which holds back labels on this
        // object and below it. A slider or bar leaves it false, so texts under those are still
        // listed. The kinds are tried in order and the first enabled component wins; a disabled
        // one falls through to the next kind.
        bool widget = false;
        if (auto* input = object->getComponent<engine::InputField>(); input && input->isActiveAndEnabled()) {
            widget = true;
            std::string line = "input " + path + ": " + quoteText(input->displayText());
            if (input->text().empty())
                if (auto* hint = dynamic_cast<engine::Text*>(input->placeholder()); shows(hint))
                    line += " (placeholder " + quoteText(hint->text()) + ")";
            if (input->isMasked()) line += " [masked]";
            add(path, line + state(input));
        } else if (auto* button = object->getComponent<engine::Button>();
                   button && button->isActiveAndEnabled()) {
            widget = true;
            std::string line = "button " + path;
            if (std::string c = captionOf(object); !c.empty()) line += ": " + quoteText(c);
            add(path, line + state(button));
        } else if (auto* toggle = object->getComponent<engine::Toggle>();
                   toggle && toggle->isActiveAndEnabled()) {
            widget = true;
            std::string line = "toggle " + path + ": " + (toggle->isOn() ? "on" : "off");
            if (std::string c = captionOf(object); !c.empty()) line += " " + quoteText(c);
            add(path, line + state(toggle));
        } else if (auto* slider = object->getComponent<engine::Slider>();
                   slider && slider->isActiveAndEnabled()) {
            add(path, "slider " + path + ": " + formatNumber(slider->value()) + " (" +
                          formatNumber(slider->minValue()) + ".." + formatNumber(slider->maxValue()) + ")" +
                          state(slider));
        } else if (auto* bar = object->getComponent<Spinwell::PSlider>(); bar && bar->isActiveAndEnabled()) {
            add(path, "bar " + path + ": " + formatNumber(bar->FillAmount()));
        }
        // Only labels are held back inside a widget; a toggle nested in a button has already got
        // its own line above.
        if (!insideWidget && !widget) {
            auto* text = object->getComponent<engine::Text>();
            if (shows(text)) add(path, "label " + path + ": " + quoteText(text->text()));
        }
        std::vector<GameObject*> children;
        for (const auto& child : object->childObjects()) children.push_back(child.get());
        visitAll(children, path, insideWidget || widget);
    }
};

std::vector<std::vector<GameObject*>> rootSets() {
    std::vector<std::vector<GameObject*>> sets;
    sets.push_back(engine::SceneManager::activeScene().rootGameObjects());
    engine::Scene& keep = engine::SceneManager::keepAliveScene();
    // The keep-alive scene may itself be the active one; without this comparison its objects would
    // be listed twice. The active scene stays first, which gives it precedence in findByPath().
    if (&keep != &engine::SceneManager::activeScene()) sets.push_back(keep.rootGameObjects());
    return sets;
}

}  // namespace

std::string objectPath(const GameObject* object) {
    if (!object) return {};
    std::string path = segmentOf(object);
    for (const GameObject* g = object->parent(); g; g = g->parent()) path = segmentOf(g) + "/" + path;
    return path;
}

GameObject* findByPath(std::string_view path) {
    for (const auto& roots : rootSets())
        if (GameObject* g = findIn(roots, path)) return g;
    return nullptr;
}

std::vector<WidgetLine> visibleWidgets() {
    Collector c;
    // Repeats are counted per root set, so equal root names in both scenes are each written
    // plainly.
    for (const auto& roots : rootSets()) c.visitAll(roots, "", false);
    // A member of a local is not moved implicitly on return, so without std::move the lines would
    // be copied.
    return std::move(c.lines);
}

std::string quoteText(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a
                // control character without the cast. With it such bytes are copied unchanged,
                // while 0x1B becomes \x1b.
                if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x",
                                  static_cast<unsigned>(static_cast<unsigned char>(ch)));
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

std::string formatNumber(float value) {
    if (value == 0.0f) return "0";  // no "-0"
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "?";
    // to_chars() writes no terminating zero, so `end` sets the length.
    return std::string(buf, end);
}

}  // namespace app
