#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The named sorting layers renderers are drawn in. Each has a stable id (kept by renderers) and
// a place in the drawing order (value: lower layers are drawn first, further from the viewer).
// The layer "Default" (id 0) always exists. Back to only it at an engine reset.
struct SortingLayer {
    int id = 0;
    std::string name;
    int value = 0;

    // Every layer, in drawing order.
    static std::vector<SortingLayer> layers();
    // Adds a layer on top of the others (or returns the id of the one of that name).
    static int add(std::string_view name);
    // Adds a layer just below the Default layer's place (layers drawn behind the default one).
    static int addBelowDefault(std::string_view name);
    static bool IsValid(int id);
    // 0 for an unknown name, as the default layer.
    static int NameToID(std::string_view name);
    // Empty for an unknown id.
    static std::string IDToName(int id);
    // The layer's place in the drawing order; the default layer's for an unknown id.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }
};

}  // namespace engine
