#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/media/texture.h"

namespace engine {

// A picture cut from a texture: a rectangle of its pixels, a pivot and a scale to world units.
class Sprite {
public:
    // Cuts `rect` (pixels, from the texture's bottom-left corner) out of `texture`, with `pivot`
    // given relative to the rectangle ((0.5, 0.5) is its centre). Returns nullptr, with a log line,
    // when there is no texture, the rectangle leaves the texture or pixelsPerUnit is not positive.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f);
    // The whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> wholeTexture(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }                              // pixels
    Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }  // pixels from the rect's corner
    Vector2 normalizedPivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }  // world units
    // The sprite's pixel at (x, y) inside its rectangle (clamped like the texture).
    Color32 pixel(int x, int y) const;

    std::string name;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.0f;
};

// Sprites packed together and found by name.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // Adds a sprite under its own name; a later sprite of the same name replaces the earlier one.
    void add(std::shared_ptr<Sprite> sprite);
    // The sprite of exactly that name, or nullptr. Every call is counted (lookups()).
    std::shared_ptr<Sprite> getSprite(std::string_view name) const;
    std::size_t spriteCount() const { return sprites_.size(); }
    std::vector<std::string> names() const;  // sorted
    std::size_t lookups() const { return lookups_; }

private:
    std::string name_;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
    mutable std::size_t lookups_ = 0;
};

}  // namespace engine
