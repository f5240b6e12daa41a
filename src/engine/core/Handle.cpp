/*
 * Hands out and takes back the slots behind object handles, chaining freed slots through nextFree
 * so that the last one freed is reused first.
 */
#include "engine/core/Handle.h"

#include "engine/core/Object.h"

namespace hound {

HandleTable::HandleTable() { slots_.emplace_back(); }

Handle HandleTable::allocate(Object* object) {
    std::uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].object = object;
    ++live_;
    ++changes_;
    return Handle{index, slots_[index].generation};
}

void HandleTable::release(Handle handle) {
    HOUND_ASSERT(resolve(handle) != nullptr, "releasing a handle twice");
    Slot& s = slots_[handle.index];
    s.object = nullptr;
    // The counter wraps from 4294967295 to 0, which must never be live, so it moves on to 1.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = freeHead_;
    freeHead_ = handle.index;
    --live_;
    ++changes_;
}

Object::Object() : handle_(handleTable().allocate(this)) {}

Object::~Object() { handleTable().release(handle_); }

}  // namespace hound
