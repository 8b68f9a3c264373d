#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"

namespace Quillnet {

// A frame-by-frame animation of the atlas sprites named prefix + 00000, 00001, ... on the image
// of the same object.
class SpriteAnimationLoader : public engine::Component {
public:
    std::shared_ptr<engine::SpriteAtlas> spriteAtlas;
    std::string spritePrefix;
    int startIndex = 0;
    int endIndex = 47;
    float frameRate = 0.05f;  // seconds between frames
    std::vector<std::shared_ptr<engine::Sprite>> animationFrames;
    engine::Handle<engine::Image> spriteRenderer;
    int currentFrame = 0;

    // The frame name of an index: the prefix and at least five digits.
    static std::string FrameName(const std::string& prefix, int index);

protected:
    void start() override;

private:
    engine::Routine Animate();
};

}  // namespace Quillnet
