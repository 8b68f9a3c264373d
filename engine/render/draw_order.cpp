/*
 * Decides which of two objects is drawn first by comparing layer value, order, depth and finally
 * place in the hierarchy. DrawKey::of gathers the first three up front; the costlier hierarchy
 * paths are built only when those tie.
 */
#include "engine/render/draw_order.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layer.h"

namespace engine {
namespace {

// Root position among the loaded roots, then sibling indices down to the object.
std::vector<int> hierarchyPath(const GameObject* g) {
    std::vector<int> path;
    const GameObject* top = g;
    for (; top->parent(); top = top->parent()) path.push_back(top->transform()->getSiblingIndex());
    auto roots = detail::loadedRoots();
    // A top object missing from the loaded roots gets the index one past the end, placing it after
    // them.
    int rootIndex = static_cast<int>(std::find(roots.begin(), roots.end(), top) - roots.begin());
    path.push_back(rootIndex);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

DrawKey DrawKey::of(const GameObject* object, Vector3 worldPosition, const Camera* camera) {
    DrawKey k;
    k.object = object;
    if (object) {
        if (const auto* r = object->getComponent<Renderer>()) {
            k.layerValue = SortingLayer::GetLayerValueFromID(r->sortingLayerID());
            k.order = r->sortingOrder();
        }
    }
    // Without a camera, world z stands in for depth.
    k.depth = camera ? camera->depthOf(worldPosition) : worldPosition.z;
    return k;
}

int compareHierarchy(const GameObject* a, const GameObject* b) {
    if (a == b) return 0;
    // A null object sorts before a real one.
    if (!a || !b) return a ? 1 : -1;
    auto pa = hierarchyPath(a), pb = hierarchyPath(b);
    // A parent's path is a prefix of its child's, so [0] comes before [0, 2].
    if (std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end())) return -1;
    return pa == pb ? 0 : 1;
}

bool drawnBefore(const DrawKey& a, const DrawKey& b) {
    if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
    if (a.order != b.order) return a.order < b.order;
    // Farther is drawn earlier: depth 10 goes before depth 3.
    if (a.depth != b.depth) return a.depth > b.depth;
    return compareHierarchy(a.object, b.object) < 0;
}

}  // namespace engine
