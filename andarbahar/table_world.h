#pragma once

// The few pieces of the table's 2D world it needs: a sprite drawn in sorting order (cards), a
// chip's glow effect and the betting areas' box colliders with their world bounds. Small and
// local to the table, so the table does not wait on a renderer.

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/ui/graphic.h"

namespace Quillnet {

// A sprite in the 2D world; drawn when enabled, later orders over earlier ones.
class TableSprite : public engine::Component {
public:
    TableSprite() = default;
    TableSprite(const TableSprite&) = default;

    engine::SpriteRef sprite;
    int sortingOrder = 0;
};

// A looping particle effect (a chip's glow): playing or stopped.
class ChipGlow : public engine::Component {
public:
    ChipGlow() = default;
    ChipGlow(const ChipGlow&) = default;

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

private:
    bool playing_ = false;
};

// A box collider over the rectangle of its object (a betting area of the table's canvas).
class BetArea : public engine::Component {
public:
    BetArea() = default;
    BetArea(const BetArea&) = default;

    struct Bounds {
        engine::Vector3 center;
        engine::Vector3 extents;  // half-size
    };
    // The axis-aligned box around the rectangle's world corners (empty without a rectangle).
    Bounds bounds() const;
};

}  // namespace Quillnet
