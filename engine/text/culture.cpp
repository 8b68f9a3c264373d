#include "engine/text/culture.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace engine {
namespace {

std::atomic<const Culture*>& currentSlot() {
    static std::atomic<const Culture*> slot{&Culture::invariant()};
    return slot;
}

}  // namespace

const Culture& Culture::invariant() {
    static const Culture culture;
    return culture;
}

const Culture& currentCulture() {
    return *currentSlot().load(std::memory_order_acquire);
}

void setCurrentCulture(const Culture& culture) {
    // Callers hold plain references to the current culture while they format, so a replaced
    // culture is never freed; cultures change a handful of times per run at most.
    if (&culture == &Culture::invariant()) {
        currentSlot().store(&culture, std::memory_order_release);
        return;
    }
    static std::mutex mutex;
    static std::deque<Culture> kept;
    std::lock_guard lock(mutex);
    kept.push_back(culture);
    currentSlot().store(&kept.back(), std::memory_order_release);
}

}  // namespace engine
