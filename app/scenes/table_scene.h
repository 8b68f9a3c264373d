#pragma once

namespace engine {
class Scene;
}

namespace app {

// "AndarBahar" (build index 3): the live Andar Bahar table.
void buildAndarBahar(engine::Scene& scene);

}  // namespace app
