/*
 * Feeds a scene's images and renderers to SpriteAtlasUtil::Assign on each enable. The set-up
 * methods fill the target and sprite lists that this assignment reads, so they have to run before
 * it.
 */
#include "foundation/sprite_atlas_manager.h"


#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/text/format.h"

namespace Quillnet {

void SpriteAtlasManager::onEnable() {
    startTask(SpriteAtlasUtil::Assign(targetImages, targetRenderers, sprite, spriteCache, spriteAtlas),
              "sprite assignment");
}

void SpriteAtlasManager::onDestroy() {
    if (spriteCache) spriteCache->clear();
    // That cache is process-wide, so names looked up for other users of SpriteAtlasUtil are
    // forgotten too.
    SpriteAtlasUtil::ClearCache();
}

void SpriteAtlasManager::CollectTargets() {
    targetImages.clear();
    for (engine::Image* image : engine::findObjectsOfType<engine::Image>(true))
        if (image->sprite()) targetImages.emplace_back(image);
    targetRenderers.clear();
    for (engine::SpriteRenderer* r : engine::findObjectsOfType<engine::SpriteRenderer>(true))
        if (r->sprite()) targetRenderers.emplace_back(r);
}

void SpriteAtlasManager::ClearTargetImages() {
    for (const auto& h : targetImages)
        if (engine::Image* image = h.get()) image->setSprite(nullptr);
}

void SpriteAtlasManager::AssignSpritesByPosition() {
    // Stops at the shorter list: with five images and three sprites, the last two images stay as
    // they are.
    for (std::size_t i = 0; i < targetImages.size() && i < sprite.size(); ++i)
        if (engine::Image* image = targetImages[i].get()) image->setSprite(sprite[i]);
}

void SpriteAtlasManager::CopyRendererSprites() {
    sprite.clear();
    for (std::size_t i = 0; i < targetRenderers.size(); ++i) {
        engine::SpriteRenderer* r = targetRenderers[i].get();
        if (!r || !r->sprite()) continue;
        // Skipped renderers leave no gap: if renderer 1 is empty, renderer 2's sprite becomes
        // entry 1 but is logged as position 2.
        sprite.push_back(r->sprite());
        r->gameObject()->setName(r->sprite()->name);
        engine::Log::info(engine::formatInvariant("Sprite at position {0}: {1}", i, r->sprite()->name));
    }
    engine::Log::info("Sprites added to SpriteAtlas successfully!");
}

}  // namespace Quillnet
