#pragma once
#include "engine/core/Handle.h"
#include "engine/core/ObjectPool.h"

namespace hound {

// Base of everything a scene owns. Its handle is taken when it is made and
// released when it is destroyed, which is what makes every Ref to it go dead.
class Object : public objectPool::Pooled {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

template <class T>
Ref<T>::Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}

template <class T>
T* Ref<T>::get() const {
    // Refs are made from a T*, so the live object in the slot is a T (or the slot is dead).
    return static_cast<T*>(handleTable().resolve(handle_));
}

// Downcast of a reference: null when the target is dead or not a U.
template <class U, class T>
Ref<U> refCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace hound
