#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Quillnet {

// Destroys the rows a list made and empties it. They leave their parent and stop showing at once,
// so a rebuild in the same frame never sits beside them.
inline void DestroyRows(std::vector<engine::Handle<engine::GameObject>>& rows) {
    for (const auto& row : rows) {
        if (engine::GameObject* g = row.get()) {
            g->setActive(false);
            g->transform()->setParent(nullptr, false);
            engine::destroy(g);
        }
    }
    rows.clear();
}

}  // namespace Quillnet
