#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/render/sprite_renderer.h"

namespace Quillnet {

using SpriteRef = std::shared_ptr<engine::Sprite>;
using SpriteCache = std::unordered_map<std::string, SpriteRef>;

// Sprite lookups in atlases through one process-wide cache by sprite name.
class SpriteAtlasUtil {
public:
    // The cached sprite of that name, else the atlas's (then cached); nullptr with a log line
    // when the atlas is missing or has no such sprite.
    static SpriteRef LoadSprite(const engine::SpriteAtlas* atlas, const std::string& spriteName);
    static void ClearCache();
    static std::size_t CacheSize();

    // Gives every target whose object name equals a listed sprite's name the atlas sprite of that
    // name: images first, renderers when no image has the name. Sprites come from `spriteCache`,
    // else from LoadSprite (then kept in `spriteCache`).
    static engine::Task<void> Assign(std::vector<engine::Handle<engine::Image>> targetImages,
                                     std::vector<engine::Handle<engine::SpriteRenderer>> targetRenderers,
                                     std::vector<SpriteRef> sprites, std::shared_ptr<SpriteCache> spriteCache,
                                     std::shared_ptr<engine::SpriteAtlas> atlas);
};

}  // namespace Quillnet
