#pragma once

#include "engine/core/scene.h"

namespace app {

// Build index 0: the keep-alive services (backend client, loader, scene loader, sound, image
// service, image cache, main-thread queue) and the start-up screen with its progress bar.
void buildStartupScene(engine::Scene& scene);

// Stand-ins at build indexes 1 and 2 until the login and home scenes are built.
void buildLoginPlaceholder(engine::Scene& scene);
void buildHomePlaceholder(engine::Scene& scene);

}  // namespace app
