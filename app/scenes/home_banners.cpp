/*
 * Builds the home canvas's banner strip and its welcome popup, then hands their pieces to a
 * BannerManager, which starts disabled. The profile receives the manager, so code that holds the
 * profile can reach the banners.
 */
#include "app/scenes/home_panels.h"
#include "engine/ui/widget_builders.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/popup_util.h"
#include "lobby/banner_manager.h"
#include "lobby/profile.h"

namespace app {

namespace w = engine::widgets;

void buildHomeBanners(engine::GameObject* canvas, Quillnet::Profile* profile) {
    auto* strip = w::panel("Banners", canvas);
    auto* viewport = w::panel("Viewport", strip);
    viewport->addComponent<engine::ScrollRect>();
    auto* content = w::panel("Content", viewport);
    // Parented to the strip and not to Content, so the inactive template is not one of the
    // scrolled children.
    auto* tile = w::panel("Banner", strip, false);
    tile->addComponent<engine::Image>();
    w::label("Caption", tile, "Banner");

    auto* popup = w::panel("WelcomeBanner", canvas, false);
    auto* picture = w::image("Picture", popup);
    auto* close = w::button("Close", popup, "Close");
    // Looked up again at each click, since the closure keeps a handle and not the raw pointer.
    engine::Handle<engine::GameObject> popupHandle(popup);
    close->onClick.addListener(profile, [popupHandle] { Quillnet::PopUpUtil::ButtonCancel(popupHandle.get()); });

    // Enabled by the settings load once the welcome banner is in.
    auto* banners = strip->addComponent<Quillnet::BannerManager>();
    banners->setEnabled(false);
    banners->banner_img = picture;
    banners->banner_obj = popup;
    banners->app_banner_template = tile;
    banners->bannerparent = content->transform();
    profile->banner = banners;
}

}  // namespace app
