/*
 * Handles the material and sorting state common to renderers and produces the drawing order. A
 * renderer starts with a shared material and switches to a private copy when material() is first
 * called. Layers are stored by id and turned into their current draw position only when
 * inDrawOrder() sorts, so layers added later move existing renderers correctly.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/sorting_layer.h"

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Component(other),
      sortingLayerID_(other.sortingLayerID_),
      sortingOrder_(other.sortingOrder_),
      sharedMaterial_(other.sharedMaterial_),
      ownsInstance_(false) {
    // A copy of a renderer with its own material gets its own copy of that material.
    if (other.ownsInstance_ && other.sharedMaterial_) {
        sharedMaterial_ = std::make_shared<Material>(*other.sharedMaterial_);
        ownsInstance_ = true;
    }
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }

// The name is resolved to an id now; the name itself is not kept.
void Renderer::setSortingLayerName(std::string_view name) { sortingLayerID_ = SortingLayer::NameToID(name); }

// Without a shared material the new one is named "Default (Instance)". Setting a shared material
// clears the flag, so the next call makes a fresh copy.
Material& Renderer::material() {
    if (!ownsInstance_) {
        auto copy = sharedMaterial_ ? std::make_shared<Material>(*sharedMaterial_) : std::make_shared<Material>();
        std::string base = sharedMaterial_ ? sharedMaterial_->name : std::string("Default");
        copy->name = base + " (Instance)";
        sharedMaterial_ = std::move(copy);
        ownsInstance_ = true;
    }
    return *sharedMaterial_;
}

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3::zero()); }

std::vector<Renderer*> Renderer::inDrawOrder() { return inDrawOrder(Camera::main()); }

std::vector<Renderer*> Renderer::inDrawOrder(const Camera* camera) {
    // Gathered in hierarchy order, so the stable sort keeps it as the last tie-break.
    std::vector<Renderer*> all = findObjectsOfType<Renderer>();
    all.erase(std::remove_if(all.begin(), all.end(), [](Renderer* r) { return !r->isVisible(); }), all.end());
    std::vector<std::pair<DrawKey, Renderer*>> keyed;
    keyed.reserve(all.size());
    for (Renderer* r : all) {
        DrawKey k = DrawKey::of(r->gameObject(), r->transform()->position(), camera);
        // Layer and order are taken from this renderer itself, so the sort does not depend on
        // which renderer the key lookup picks for the object.
        k.layerValue = SortingLayer::GetLayerValueFromID(r->sortingLayerID());
        k.order = r->sortingOrder();
        k.object = nullptr;  // hierarchy order is the gathering order
        keyed.emplace_back(k, r);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Depth counts only within the same layer and order: layer -1 with order 9 comes before
        // layer 0 with order 0, and at equal order depth 12 comes before depth 5.
        if (a.first.layerValue != b.first.layerValue) return a.first.layerValue < b.first.layerValue;
        if (a.first.order != b.first.order) return a.first.order < b.first.order;
        return a.first.depth > b.first.depth;
    });
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = keyed[i].second;
    return all;
}

}  // namespace engine
