/*
 * Fills the lobby's banner strip from the sprite cache and opens the welcome popup. Waking and
 * enabling both end by rebuilding the tiles and then scheduling a scroll reset. The list of tile
 * handles is what the next rebuild destroys, so a tile left out of it would stay under the parent.
 */
#include "lobby/banner_manager.h"

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/image_util.h"
#include "foundation/popup_util.h"
#include "foundation/sprite_manager.h"
#include "lobby/list_rows.h"

namespace Quillnet {

void BannerManager::awake() {
    RebuildStrip();
    ResetScrollSoon();
}

// The flag holds back the rebuild and the popup here, but awake() does not read it and still fills
// the strip.
void BannerManager::onEnable() {
    if (isEnableFalse) return;
    ClearStrip();
    OpenWelcomeBannerOnce();
    RebuildStrip();
    ResetScrollSoon();
}

void BannerManager::remapReferences(const engine::Remap& remap) {
    remap(banner_img);
    remap(banner_obj);
    remap(app_banner_template);
    remap(bannerparent);
    // The copy's tiles are its own to make.
    app_banner.clear();
}

void BannerManager::ClearStrip() { DestroyRows(app_banner); }

void BannerManager::RebuildStrip() {
    ClearStrip();
    SpriteManager* cache = SpriteManager::Instance.get();
    engine::GameObject* tileTemplate = app_banner_template.get();
    // The old tiles are already gone at this point, so a missing cache or template leaves the
    // strip empty.
    if (!cache || !tileTemplate) return;
    for (const SpriteManager::SpriteRef& sprite : cache->app_banner) {
        engine::GameObject* tile = engine::instantiate(tileTemplate, bannerparent.get());
        tile->setActive(true);
        app_banner.emplace_back(tile);
        if (auto* image = tile->getComponent<engine::Image>()) image->setSprite(sprite);
    }
}

void BannerManager::OpenWelcomeBannerOnce() {
    ImageUtil* images = ImageUtil::Instance();
    if (!images || images->bannerloaded) return;
    PopUpUtil::ButtonClick(banner_obj.get());
    if (engine::Image* picture = banner_img.get()) {
        SpriteManager* cache = SpriteManager::Instance.get();
        picture->setSprite(cache ? cache->welcome_app_banner : nullptr);
    }
    engine::Log::info("RES_check + banner open");
    images->bannerloaded = true;
}

void BannerManager::ResetScrollSoon() {
    if (!gameObject()->activeInHierarchy()) return;
    // The handle is a parameter, not a capture, so it lives in the coroutine's frame and can be
    // looked up again after the wait, when the component may be gone.
    startRoutine([](engine::Handle<BannerManager> self) -> engine::Routine {
        co_await engine::WaitSeconds{kScrollResetSeconds};
        BannerManager* me = self.get();
        engine::Transform* parent = me ? me->bannerparent.get() : nullptr;
        if (!parent) co_return;
        if (auto* scroll = parent->gameObject()->getComponentInParent<engine::ScrollRect>(true))
            scroll->setVerticalNormalizedPosition(0.0f);
    }(engine::makeHandle(this)));
}

}  // namespace Quillnet
