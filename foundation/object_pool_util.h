#pragma once

#include <deque>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Quillnet {

// Reusable copies of one template, kept inactive under the pool until taken.
class ObjectPoolUtil : public engine::Component {
public:
    int initialPoolSize = 10;

    // Keeps the template and the size, then makes `size` inactive copies.
    void InitializePool(engine::GameObject* prefab, int size);
    // The oldest queued copy, activated; a new copy of the template when none is queued (the pool
    // does not track it until it is returned). nullptr without a template.
    engine::GameObject* GetObject();
    // Deactivates the copy and queues it.
    void ReturnObject(engine::GameObject* obj);
    // Gives every queued copy this uniform scale.
    void SetLocalScale(float scale);

    std::size_t QueuedCount() const { return pool.size(); }

private:
    engine::GameObject* NewCopy();

    engine::Handle<engine::GameObject> prefab_;
    std::deque<engine::Handle<engine::GameObject>> pool;
};

}  // namespace Quillnet
