/*
 * Keeps the sorting layers in one per-run list whose order is the drawing order. Adding a layer
 * inserts it at its place and renumbers the values, while ids stay fixed so that stored ids remain
 * valid. Lookups scan the list and fall back to the default layer or an empty name.
 */
#include "engine/render/sorting_layer.h"

#include <algorithm>

#include "engine/core/per_run.h"

namespace engine {
namespace {

struct Registry {
    // In drawing order; values are positions relative to the default layer.
    std::vector<SortingLayer> list{SortingLayer{0, "Default", 0}};
    // Id 0 belongs to the default layer.
    int nextId = 1;

    const SortingLayer* byId(int id) const {
        for (const auto& l : list)
            if (l.id == id) return &l;
        return nullptr;
    }
    const SortingLayer* byName(std::string_view name) const {
        for (const auto& l : list)
            if (l.name == name) return &l;
        return nullptr;
    }
    // Values count from the default layer, which stays at 0: Back, Default, Front become -1, 0, 1.
    void renumber() {
        auto def = std::find_if(list.begin(), list.end(), [](const SortingLayer& l) { return l.id == 0; });
        int base = static_cast<int>(def - list.begin());
        for (std::size_t i = 0; i < list.size(); ++i) list[i].value = static_cast<int>(i) - base;
    }
};

Registry& registry() { return detail::perRun<Registry>(); }

int addAt(std::string_view name, bool belowDefault) {
    Registry& r = registry();
    // An existing layer keeps its place, even when asked for on the other side of the default.
    if (const SortingLayer* l = r.byName(name)) return l->id;
    SortingLayer layer{r.nextId++, std::string(name), 0};
    if (belowDefault) {
        auto def = std::find_if(r.list.begin(), r.list.end(), [](const SortingLayer& l) { return l.id == 0; });
        // Inserted directly before the default, so adding A and then B gives A -2, B -1.
        r.list.insert(def, layer);
    } else {
        r.list.push_back(layer);
    }
    r.renumber();
    return layer.id;
}

}  // namespace

std::vector<SortingLayer> SortingLayer::layers() { return registry().list; }
int SortingLayer::add(std::string_view name) { return addAt(name, false); }
int SortingLayer::addBelowDefault(std::string_view name) { return addAt(name, true); }
bool SortingLayer::IsValid(int id) { return registry().byId(id) != nullptr; }

int SortingLayer::NameToID(std::string_view name) {
    const SortingLayer* l = registry().byName(name);
    return l ? l->id : 0;
}

std::string SortingLayer::IDToName(int id) {
    const SortingLayer* l = registry().byId(id);
    return l ? l->name : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) {
    Registry& r = registry();
    const SortingLayer* l = r.byId(id);
    // The default layer is in the list from the start and nothing here removes it, so this lookup
    // finds it.
    return l ? l->value : r.byId(0)->value;
}

}  // namespace engine
