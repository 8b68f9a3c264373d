#pragma once

#include "engine/core/scene.h"

namespace app {

// Build index 0: the keep-alive services (backend client, loader, scene loader, sound, image
// service, image cache, main-thread queue) and the start-up screen with its progress bar.
void buildStartupScene(engine::Scene& scene);

}  // namespace app
