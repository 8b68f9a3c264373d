#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace Quillnet {

// The lobby's banner strip: one tile per banner picture in the image cache, rebuilt on every
// enable; the first enable of a run also opens the welcome banner popup.
class BannerManager : public engine::Component {
public:
    engine::Handle<engine::Image> banner_img;
    engine::Handle<engine::GameObject> banner_obj;
    // One tile; its root carries the image. The copies are shown whatever the template's state.
    engine::Handle<engine::GameObject> app_banner_template;
    engine::Handle<engine::Transform> bannerparent;
    // The tiles of the last rebuild, in order.
    std::vector<engine::Handle<engine::GameObject>> app_banner;
    // When set, enabling does nothing.
    bool isEnableFalse = false;

    static constexpr float kScrollResetSeconds = 0.2f;

    // Destroys the tiles and makes one per cached banner picture, in order.
    void RebuildStrip();

protected:
    void awake() override;
    void onEnable() override;
    void remapReferences(const engine::Remap& remap) override;

private:
    void ClearStrip();
    void OpenWelcomeBannerOnce();
    void ResetScrollSoon();
};

}  // namespace Quillnet
