/*
 * Runs the start-up bar and chooses the first scene. start reads the slider's range and launches
 * Fill, which moves the bar once a frame and, when the time is up, hands the chosen scene to the
 * keep-alive loader.
 */
#include "foundation/loading_manager.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/device/system.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/loader_util.h"
#include "foundation/sprite_atlas_util.h"

namespace Quillnet {

void LoadingManager::awake() {
    engine::device::Screen::instance().setOrientation(engine::device::ScreenOrientation::LandscapeLeft);
}

void LoadingManager::start() {
    startTime = engine::Time::time();
    if (engine::Slider* s = slider.get()) {
        startValue = s->minValue();
        targetValue = s->maxValue();
    }
    startRoutine(Fill());
}

void LoadingManager::SetBar(float value) {
    // Without a slider the timer still runs and the next scene still opens.
    if (engine::Slider* s = slider.get()) s->setValue(value);
}

engine::Routine LoadingManager::Fill() {
    for (;;) {
        const float elapsed = engine::Time::time() - startTime;
        if (elapsed >= duration) break;
        // On a 0 to 1 slider with a duration of 2, 0.5 seconds gives 0.25. A zero duration has
        // already left the loop, so it is never divided by.
        SetBar(startValue + std::clamp(elapsed / duration, 0.0f, 1.0f) * (targetValue - startValue));
        co_await engine::nextFrame();
    }
    // The last step in the loop falls short of the end, so the bar is filled here.
    SetBar(targetValue);
    const std::string id = Configuration::GetId();
    CommonUtil::CheckLog("+ name " + Configuration::GetName());
    const char* next = id.empty() ? "LoginRegister" : "HomePage";
    if (LoaderUtil* loader = LoaderUtil::instance.get()) {
        loader->LoadScene(next);
    } else {
        CommonUtil::LogError("LoaderUtil missing at start-up; loading the scene directly");
        (void)engine::SceneManager::loadSceneAsync(next);
    }
}

void LoadingManager::onDestroy() { SpriteAtlasUtil::ClearCache(); }

}  // namespace Quillnet
