#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "foundation/scene_loader.h"

namespace Quillnet {

// Asks the scene loader for a fixed scene, at once from a button or after a delay at start.
class SceneLoadHelper : public engine::Component {
public:
    bool autoLoad = false;
    float autoLoadDelay = 0.0f;
    int autoLoadSceneIndex = 0;

    static SceneLoader* SL() { return SceneLoader::Instance.get(); }
    // Nothing when there is no scene loader.
    void LoadSceneByIndex(int scene);

protected:
    void start() override;

private:
    engine::Routine AutoLoad();
};

}  // namespace Quillnet
