/*
 * Plays a looping flip-book on the object's image. start turns the numbered names into sprites
 * from the atlas, skipping the ones it lacks, and hands the list to the Animate routine, which has
 * no exit of its own. Playback therefore covers only the frames found, in index order.
 */
#include "foundation/sprite_animation_loader.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/text/format.h"

namespace Quillnet {

std::string SpriteAnimationLoader::FrameName(const std::string& prefix, int index) {
    // D5 pads but never cuts: prefix "run_" with 7 gives "run_00007", with 123456 "run_123456".
    return engine::formatInvariant("{0}{1:D5}", prefix, index);
}

void SpriteAnimationLoader::start() {
    spriteRenderer = getComponent<engine::Image>();
    if (!spriteAtlas) {
        engine::Log::error("SpriteAnimationLoader: the sprite atlas is not assigned.");
        return;
    }
    animationFrames.clear();
    for (int i = startIndex; i <= endIndex; ++i) {
        const std::string name = FrameName(spritePrefix, i);
        if (auto frame = spriteAtlas->getSprite(name))
            animationFrames.push_back(std::move(frame));
        else
            engine::Log::warning("Sprite '" + name + "' not found in Sprite Atlas!");
    }
    if (animationFrames.empty()) {
        engine::Log::error("No valid sprites found! Check naming in the Sprite Atlas.");
        return;
    }
    if (!spriteRenderer) {
        engine::Log::error("SpriteAnimationLoader: no image on " + gameObject()->name() + " to show the frames");
        return;
    }
    startRoutine(Animate());
}

engine::Routine SpriteAnimationLoader::Animate() {
    // Counted once, so animationFrames must not shrink while this runs. start has ruled out zero,
    // which the modulo below could not take.
    const int frames = static_cast<int>(animationFrames.size());
    if (currentFrame < 0 || currentFrame >= frames) currentFrame = 0;
    for (;;) {
        if (engine::Image* display = spriteRenderer.get())
            display->setSprite(animationFrames[static_cast<std::size_t>(currentFrame)]);
        currentFrame = (currentFrame + 1) % frames;
        co_await engine::waitSeconds(frameRate);
    }
}

}  // namespace Quillnet
