/*
 * Lists the world's renderers as text and finds where an object appears on screen. visibleWorld()
 * keeps the engine's drawing order and uses the path, quoting and number helpers of the widget
 * listing, so both listings read alike. screenPointOf() splits on the kind of transform: a
 * rectangle goes through its canvas, anything else through the main camera.
 */
#include "app/world_view.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace app {
namespace {

// Two decimals keep float noise of moving objects out of the listing.
std::string coordinate(float v) {
    // 1.254 becomes 125.4, rounds to 125 and comes out as 1.25.
    float r = std::nearbyint(v * 100.0f) / 100.0f;
    return formatNumber(r == 0.0f ? 0.0f : r);
}

}  // namespace

std::vector<WidgetLine> visibleWorld() {
    std::vector<WidgetLine> out;
    for (engine::Renderer* r : engine::Renderer::inDrawOrder()) {
        std::string path = objectPath(r->gameObject());
        std::string line = r->kind() + " " + path;
        if (std::string what = r->describe(); !what.empty()) line += " " + quoteText(what);
        std::string layer = engine::SortingLayer::IDToName(r->sortingLayerID());
        // A layer ID that yields no name is printed as a number, such as "#7", so the column is
        // not left blank.
        line += " " + (layer.empty() ? "#" + std::to_string(r->sortingLayerID()) : layer) + " " +
                std::to_string(r->sortingOrder());
        engine::Vector3 p = r->transform()->position();
        line += " (" + coordinate(p.x) + ", " + coordinate(p.y) + ", " + coordinate(p.z) + ")";
        out.push_back({path, std::move(line)});
    }
    return out;
}

std::optional<engine::Vector2> screenPointOf(const engine::GameObject* object) {
    if (!object) return std::nullopt;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(object->transform())) {
        auto corners = rect->worldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre even when the
        // rectangle is rotated.
        engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        const engine::Canvas* canvas = object->getComponentInParent<engine::Canvas>(true);
        const engine::Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
        return engine::RectTransformUtility::worldToScreenPoint(cam, centre);
    }
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    engine::Vector3 centre = object->transform()->position();
    // An object's position may lie off its visible shape, so the centre of its bounds replaces it
    // where there is one.
    if (auto* c = object->getComponent<engine::Collider2D>())
        centre = c->bounds().center;
    else if (auto* r = object->getComponent<engine::Renderer>())
        centre = r->bounds().center;
    return cam->worldToScreenPoint(centre).xy();
}

}  // namespace app
