#pragma once

#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/renderer.h"

namespace engine {

class Sprite;
using SpriteRef = std::shared_ptr<Sprite>;

// A sprite in the world at its object's transform: its pivot sits at the object's origin and
// one world unit spans pixelsPerUnit of its pixels.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    const SpriteRef& sprite() const { return sprite_; }
    void setSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool v) { flipX_ = v; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool v) { flipY_ = v; }

    // The sprite's rectangle in the object's space (zero at the origin without a sprite).
    Bounds localBounds() const;
    Bounds bounds() const override;
    std::string kind() const override { return "sprite"; }
    std::string describe() const override;

private:
    SpriteRef sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};

// The world-space box around a local box carried through a transform.
Bounds transformBounds(const Transform* t, const Bounds& local);

}  // namespace engine
