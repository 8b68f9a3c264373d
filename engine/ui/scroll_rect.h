#pragma once

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A scroll view: a content rectangle seen through a viewport. The scroll position is kept as
// normalised positions, each 0..1 (horizontal 0 = left edge, vertical 0 = bottom, 1 = top).
class ScrollRect : public Component {
public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect&) = default;

    // Runs with the new normalised position each time it changes.
    UIEvent<Vector2> onValueChanged;

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;

    Vector2 normalizedPosition() const { return position_; }
    void setNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return position_.x; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, position_.y}); }
    float verticalNormalizedPosition() const { return position_.y; }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({position_.x, y}); }

protected:
    void remapReferences(const Remap& remap) override;

private:
    Vector2 position_{0.0f, 1.0f};
};

}  // namespace engine
