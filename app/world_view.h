#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/widget_view.h"
#include "engine/math/vector2.h"

namespace engine {
class GameObject;
}

namespace app {

// The visible renderers of the 2D world in drawing order (first drawn first), one line each:
// kind, object path, what it shows (a sprite's name, a text), sorting layer and order, world
// position (to two decimals), e.g. `sprite Reels/Reel1/Tile3 "cherry" Default 10 (1.25, 0.5, 0)`.
std::vector<WidgetLine> visibleWorld();

// The screen point of an object's centre: a widget's rectangle through its canvas's camera, a
// world object's collider (else renderer, else position) through the main camera. Nothing when
// a world object has no main camera to be seen through.
std::optional<engine::Vector2> screenPointOf(const engine::GameObject* object);

}  // namespace app
