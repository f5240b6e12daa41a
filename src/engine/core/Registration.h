#pragma once
// Registering component classes: include this where the engine's and the game's
// classes are listed.
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/ClassRegistry.h"

namespace hound {

namespace detail {
template <class T>
std::uint32_t hooksOf() {
    std::uint32_t h = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        // A hook counts when the class (or a base between it and Behaviour) overrides it.
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) h |= kHookFixedUpdate;
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) h |= kHookUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) h |= kHookLateUpdate;
        if (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>) h |= kHookStart;
        if (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Behaviour::*)(bool)>) h |= kHookFocus;
        if (!std::is_same_v<decltype(&T::OnApplicationPause), void (Behaviour::*)(bool)>) h |= kHookPause;
        using C = const Collision&;
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(C)>
            || !std::is_same_v<decltype(&T::OnCollisionStay), void (Behaviour::*)(C)>
            || !std::is_same_v<decltype(&T::OnCollisionExit), void (Behaviour::*)(C)>
            || !std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>
            || !std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>)
            h |= kHookContacts;
    }
    return h;
}
}  // namespace detail

// Registers T under `name`. `Base` is the registered class T derives from (for
// "PATH:Base" references that accept any subclass); T may be abstract.
// T may declare `static void methods(MethodRegistrar&)` (operations by name) and
// `static void staticFields(FieldVisitor&)` (its class-wide fields).
template <class T, class Base>
ClassInfo& ClassRegistry::add(std::string name, int executionOrder) {
    HOUND_ASSERT(!find(name), "component class registered twice");
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->executionOrder = executionOrder;
    if constexpr (!std::is_void_v<Base>) info->base = &classOf<Base>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) info->create = [] { return std::make_unique<T>(); };
    info->hooks = detail::hooksOf<T>();
    // A class inherits its base's operations and class-wide fields through `base`;
    // only what it declares itself is registered here.
    if constexpr (requires(MethodRegistrar& r) { T::methods(r); }) {
        bool own = true;
        if constexpr (!std::is_void_v<Base> && requires(MethodRegistrar& r) { Base::methods(r); })
            own = &T::methods != &Base::methods;
        if (own) {
            MethodRegistrar r(info->methods);
            T::methods(r);
        }
    }
    if constexpr (requires(FieldVisitor& v) { T::staticFields(v); }) {
        bool own = true;
        if constexpr (!std::is_void_v<Base> && requires(FieldVisitor& v) { Base::staticFields(v); })
            own = &T::staticFields != &Base::staticFields;
        if (own) info->staticFields = &T::staticFields;
    }
    ClassInfo& ref = *info;
    ClassSlot<T>::info = &ref;
    byName_.emplace(ref.name, &ref);
    classes_.push_back(std::move(info));
    return ref;
}

}  // namespace hound
