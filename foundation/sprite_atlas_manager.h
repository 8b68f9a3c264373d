#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"
#include "foundation/sprite_atlas_util.h"

namespace Quillnet {

// Gives the scene's images their atlas sprites by object name each time it is enabled.
class SpriteAtlasManager : public engine::Component {
public:
    std::shared_ptr<engine::SpriteAtlas> spriteAtlas;
    std::vector<engine::Handle<engine::Image>> targetImages;
    std::vector<engine::Handle<engine::SpriteRenderer>> targetRenderers;
    // The sprites whose names select the atlas entries.
    std::vector<SpriteRef> sprite;
    std::shared_ptr<SpriteCache> spriteCache = std::make_shared<SpriteCache>();

    // Scene set-up: every image (and renderer) of the loaded scenes that shows a sprite becomes a target.
    void CollectTargets();
    // Scene set-up: the target images show nothing.
    void ClearTargetImages();
    // Scene set-up: target image i shows sprite i of the list.
    void AssignSpritesByPosition();
    // Scene set-up: the renderers' sprites become the list, each renderer's object named after its sprite.
    void CopyRendererSprites();

protected:
    void onEnable() override;
    void onDestroy() override;
    void remapReferences(const engine::Remap& remap) override {
        remap(targetImages);
        remap(targetRenderers);
    }
};

}  // namespace Quillnet
