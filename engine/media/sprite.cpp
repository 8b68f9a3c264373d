/*
 * Cuts validated rectangles out of shared textures as sprites and keeps sprites in an atlas by
 * name. Creation checks everything up front and returns null with a log line on bad input, so
 * pixel reads can rely on the stored rectangle.
 */
#include "engine/media/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Log::error("Sprite: no texture to cut from");
        return nullptr;
    }
    // A NaN fails these comparisons and is refused. Touching the far edge is fine: x = 32 with
    // width 32 fits a 64-pixel texture.
    const bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                        rect.x + rect.width <= static_cast<float>(texture->width()) &&
                        rect.y + rect.height <= static_cast<float>(texture->height());
    if (!inside) {
        Log::error("Sprite: the rectangle lies outside the texture");
        return nullptr;
    }
    // Written as a negation so that NaN is caught too; isfinite rejects infinity.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        Log::error("Sprite: pixels per unit must be positive");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit;
    // Read through the sprite, since the texture parameter was moved from above.
    sprite->name = sprite->texture_->name;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::wholeTexture(std::shared_ptr<Texture2D> texture, float pixelsPerUnit) {
    // Lets create log the error, before width() would dereference null.
    if (!texture) return create(nullptr, {}, {}, pixelsPerUnit);
    const Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return create(std::move(texture), whole, Vector2(0.5f, 0.5f), pixelsPerUnit);
}

Color32 Sprite::pixel(int x, int y) const {
    const int w = static_cast<int>(rect_.width), h = static_cast<int>(rect_.height);
    // A width below 1 truncates to 0, and std::clamp needs an upper bound no lower than 0.
    x = std::clamp(x, 0, std::max(w - 1, 0));
    y = std::clamp(y, 0, std::max(h - 1, 0));
    return texture_->pixel(static_cast<int>(rect_.x) + x, static_cast<int>(rect_.y) + y);
}

void SpriteAtlas::add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    // A sprite with the same name replaces the earlier one.
    sprites_[sprite->name] = std::move(sprite);
}

std::shared_ptr<Sprite> SpriteAtlas::getSprite(std::string_view name) const {
    // Misses are counted as well.
    ++lookups_;
    const auto it = sprites_.find(std::string(name));
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    out.reserve(sprites_.size());
    for (const auto& [name, sprite] : sprites_) out.push_back(name);
    // Sorting makes the order independent of the container's.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
