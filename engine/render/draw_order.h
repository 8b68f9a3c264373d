#pragma once

#include <algorithm>
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class Camera;
class GameObject;

// The one drawing order of the 2D world. Things are drawn
//   1. by sorting layer, lower layer value first;
//   2. then by sorting order, lower first;
//   3. then farther from the camera first (depth along the camera's view axis; without a camera
//      the world z, as if seen from -z);
//   4. then in hierarchy order (scene roots in order, parents before children, children in
//      sibling order).
// What is drawn last is nearest the viewer. Point queries that answer "nearest the viewer
// first" (2D colliders, the world raycast of the event system) and the console's world listing
// use this order; an object without a renderer sorts as layer "Default", order 0.
struct DrawKey {
    int layerValue = 0;
    int order = 0;
    float depth = 0.0f;
    const GameObject* object = nullptr;

    // The key of an object at a world position: its renderer's layer and order, its depth.
    static DrawKey of(const GameObject* object, Vector3 worldPosition, const Camera* camera);
};

// Negative when `a` comes before `b` in hierarchy order, 0 for the same object.
int compareHierarchy(const GameObject* a, const GameObject* b);
// True when `a` is drawn before (behind) `b`.
bool drawnBefore(const DrawKey& a, const DrawKey& b);

// Sorts items nearest the viewer first. `key(item)` gives each item's DrawKey.
template <class T, class KeyFn>
void sortNearestFirst(std::vector<T>& items, KeyFn key) {
    std::vector<std::pair<DrawKey, T>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items) keyed.emplace_back(key(item), item);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return drawnBefore(y.first, x.first); });
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
}

}  // namespace engine
