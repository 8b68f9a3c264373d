/*
 * Hands atlas sprites to scene objects by matching object names with sprite names. Assign groups
 * the live targets by name, then walks the listed sprites and gives each matching group one
 * sprite. A sprite is sought in the caller's cache, then in the process-wide one, then in the
 * atlas, and a find is stored on the way back.
 */
#include "foundation/sprite_atlas_util.h"

#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Quillnet {
namespace {

// A function-local static is built at first use, so callers do not depend on initialization order
// between source files.
SpriteCache& cachedSprites() {
    static SpriteCache cache;
    return cache;
}

// Several objects may share a name, so each name maps to a list. The raw pointers are good only
// while the targets live, so the result must not be kept across a suspension.
template <class T>
std::map<std::string, std::vector<T*>> groupByName(const std::vector<engine::Handle<T>>& targets,
                                                   const char* nullText) {
    std::map<std::string, std::vector<T*>> groups;
    for (const auto& h : targets) {
        T* t = h.get();
        if (!t) {
            engine::Log::warning(nullText);
            continue;
        }
        groups[t->gameObject()->name()].push_back(t);
    }
    return groups;
}

template <class T>
void assignGroup(const std::string& name, const std::vector<T*>& group, SpriteCache& local,
                 const engine::SpriteAtlas* atlas) {
    SpriteRef sprite;
    if (auto it = local.find(name); it != local.end()) {
        sprite = it->second;
    } else {
        sprite = SpriteAtlasUtil::LoadSprite(atlas, name);
        // Only finds are stored, so a name that failed is looked up again next time.
        if (sprite) local.emplace(name, sprite);
    }
    if (!sprite) {
        engine::Log::error("Failed to load sprite: " + name);
        return;
    }
    for (T* target : group) target->setSprite(sprite);
}

}  // namespace

SpriteRef SpriteAtlasUtil::LoadSprite(const engine::SpriteAtlas* atlas, const std::string& spriteName) {
    if (!atlas) {
        engine::Log::error("SpriteAtlas is null. Please provide a valid Sprite Atlas.");
        return nullptr;
    }
    auto& cache = cachedSprites();
    // The key is the name without its atlas: once "coin" is cached, a call with a different atlas
    // still gets the first sprite until ClearCache runs.
    if (auto it = cache.find(spriteName); it != cache.end()) return it->second;
    SpriteRef sprite = atlas->getSprite(spriteName);
    if (!sprite) {
        engine::Log::error("Sprite '" + spriteName + "' not found in the provided Sprite Atlas.");
        return nullptr;
    }
    cache.emplace(spriteName, sprite);
    return sprite;
}

void SpriteAtlasUtil::ClearCache() {
    cachedSprites().clear();
    engine::Log::info("SpriteAtlasUtil: Cache cleared.");
}

std::size_t SpriteAtlasUtil::CacheSize() { return cachedSprites().size(); }

// The parameters are taken by value so that the coroutine owns them, whatever the caller does with
// its lists after starting it.
engine::Task<void> SpriteAtlasUtil::Assign(std::vector<engine::Handle<engine::Image>> targetImages,
                                           std::vector<engine::Handle<engine::SpriteRenderer>> targetRenderers,
                                           std::vector<SpriteRef> sprites, std::shared_ptr<SpriteCache> spriteCache,
                                           std::shared_ptr<engine::SpriteAtlas> atlas) {
    if (targetImages.empty() && targetRenderers.empty()) {
        engine::Log::error("No target images or renderers provided. Please provide at least one target.");
        co_return;
    }
    if (sprites.empty()) {
        engine::Log::error("No sprite names provided. Please provide at least one sprite name.");
        co_return;
    }
    // Without a caller's cache, a temporary one serves this call alone.
    if (!spriteCache) spriteCache = std::make_shared<SpriteCache>();
    const auto images = groupByName(targetImages, "Null target image found in the targetImages array.");
    const auto renderers = groupByName(targetRenderers, "Null target renderer found in the targetRenderers array.");
    for (const SpriteRef& listed : sprites) {
        if (!listed) continue;
        const std::string& name = listed->name;
        if (auto it = images.find(name); it != images.end()) {
            // An image match ends the search: with an image and a renderer both named "coin", only
            // the image gets the sprite.
            assignGroup(name, it->second, *spriteCache, atlas.get());
        } else if (auto r = renderers.find(name); r != renderers.end()) {
            assignGroup(name, r->second, *spriteCache, atlas.get());
        } else {
            engine::Log::error("No matching targets found for sprite name: " + name);
        }
    }
}

}  // namespace Quillnet
