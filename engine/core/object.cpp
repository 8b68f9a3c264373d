/*
 * Maps a slot and generation to a live object. Construction takes a slot from the free list or
 * grows the table; destruction empties the slot and advances its generation, so a lookup with the
 * old pair yields nullptr.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/detail/engine_state.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is "no object"
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

SlotTable& table() { return detail::EngineState::slot<SlotTable>(); }

}  // namespace

Object::Object() {
    auto& t = table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
    ++t.live;
}

// Takes nothing from the source; delegating registers the copy under its own slot.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    auto& t = table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    // A handle to slot 7, generation 1 stops resolving here, as the next owner of slot 7 gets
    // generation 2.
    ++s.generation;
    // Zero is skipped on wrap-around because unset handles carry generation 0.
    if (s.generation == 0) s.generation = 1;
    t.freeList.push_back(slot_);
    --t.live;
}

std::size_t liveObjectCount() { return table().live; }

namespace detail {

Object* lookupObject(std::uint32_t slot, std::uint32_t generation) {
    auto& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

void throwMissingReference(const char* typeName) {
    throw MissingReference("the " + demangle(typeName) + " behind this reference has been destroyed");
}

}  // namespace detail
}  // namespace engine
