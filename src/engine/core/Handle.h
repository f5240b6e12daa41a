#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Assert.h"

namespace hound {

class Object;

// A generation-checked handle: an index into the handle table and the generation
// the slot had when the handle was made. Generation 0 is never live, so a
// default handle is null.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

// Every live object (game object, transform, component) owns one slot. Freeing a
// slot bumps its generation, so every handle to the old object tests dead at once.
class HandleTable {
public:
    HandleTable();
    Handle allocate(Object* object);
    void release(Handle handle);
    Object* resolve(Handle handle) const {
        if (handle.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    std::size_t liveCount() const { return live_; }
    // Objects made and destroyed so far. While it stands still, every object still
    // has the components it had, so what was found on one can be kept.
    std::uint64_t changeCount() const { return changes_; }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;
    };
    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = 0;  // 0: no free slot (slot 0 is reserved)
    std::size_t live_ = 0;
    std::uint64_t changes_ = 0;
};

namespace detail {
inline HandleTable* g_handles = nullptr;  // the running engine's
}

// The handle table of the running engine (owned by the one engine context).
inline HandleTable& handleTable() {
    HOUND_ASSERT(detail::g_handles, "no engine: make a hound::Engine before any scene object");
    return *detail::g_handles;
}

// A weak reference to an object, component or transform. It tests false once its
// target is destroyed or its scene unloaded; it never dangles.
template <class T>
class Ref {
public:
    using IsRef = void;
    using Target = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    T* get() const;
    T* operator->() const {
        T* p = get();
        HOUND_ASSERT(p, "dereferencing a reference whose object no longer exists; test it first");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return handle_ == other.handle_; }
    bool operator==(const T* p) const { return get() == p; }

    Handle handle() const { return handle_; }
    Handle& handleSlot() { return handle_; }  // for the scene loader's reflection only
    static Ref fromHandle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

private:
    Handle handle_{};
};

}  // namespace hound
