/*
 * Lends out copies of one template from the front of a queue and takes them back at its end, so
 * the copy returned longest ago is reused first. InitializePool has to run before the pool can
 * make a copy, as NewCopy needs the template it stores.
 */
#include "foundation/object_pool_util.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace Quillnet {

engine::GameObject* ObjectPoolUtil::NewCopy() {
    engine::GameObject* original = prefab_.get();
    if (!original) {
        engine::Log::error("ObjectPoolUtil: no template to copy");
        return nullptr;
    }
    return engine::instantiate(original, transform());
}

void ObjectPoolUtil::InitializePool(engine::GameObject* prefab, int size) {
    prefab_ = prefab;
    initialPoolSize = size;
    // Without a template the first pass ends the loop, so the error is logged once and not `size`
    // times.
    for (int i = 0; i < size; ++i) {
        engine::GameObject* copy = NewCopy();
        if (!copy) return;
        copy->setActive(false);
        pool.emplace_back(copy);
    }
}

engine::GameObject* ObjectPoolUtil::GetObject() {
    // Entries destroyed while queued are dropped on the way: with a dead entry before a live one,
    // the first is discarded and the second returned.
    while (!pool.empty()) {
        engine::Handle<engine::GameObject> next = pool.front();
        pool.pop_front();
        if (engine::GameObject* obj = next.get(); obj && !obj->isPendingDestroy()) {
            obj->setActive(true);
            return obj;
        }
    }
    return NewCopy();
}

void ObjectPoolUtil::ReturnObject(engine::GameObject* obj) {
    if (!obj) return;
    obj->setActive(false);
    pool.emplace_back(obj);
}

void ObjectPoolUtil::SetLocalScale(float scale) {
    for (const auto& h : pool)
        if (engine::GameObject* obj = h.get()) obj->transform()->setLocalScale({scale, scale, scale});
}

}  // namespace Quillnet
