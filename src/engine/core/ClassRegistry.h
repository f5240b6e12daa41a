#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Method.h"

namespace hound {

class Component;
class Behaviour;
class FieldVisitor;

// Which per-frame and event hooks a behaviour class overrides. Only classes that
// have a hook are walked for it, so idle objects cost nothing.
enum Hook : std::uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookStart = 1u << 3,
    kHookFocus = 1u << 4,
    kHookPause = 1u << 5,
    kHookContacts = 1u << 6,
};

// What the engine knows of one component class: its name in scene data, how to
// make one, where it runs in each stage and what it offers by name.
struct ClassInfo {
    std::string name;
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
    int executionOrder = 0;                              // lower runs first in every stage
    std::uint32_t hooks = 0;
    std::vector<MethodInfo> methods;
    void (*staticFields)(FieldVisitor&) = nullptr;  // class-wide fields, if any

    const MethodInfo* findMethod(std::string_view name) const;
    bool isA(const ClassInfo& other) const;
    bool has(Hook h) const { return (hooks & h) != 0; }
};

template <class T>
struct ClassSlot {
    static inline const ClassInfo* info = nullptr;
};

// The component classes of the engine and the game, registered once per process
// before any scene loads. This is type information, not run state.
class ClassRegistry {
public:
    static ClassRegistry& instance();

    // Registers T under `name`; T may be abstract (then it only serves as a base).
    template <class T, class Base = void>
    ClassInfo& add(std::string name, int executionOrder = 0);

    const ClassInfo* find(std::string_view name) const;
    const std::vector<std::unique_ptr<ClassInfo>>& all() const { return classes_; }
    // Classes with class-wide fields, in registration order.
    std::vector<const ClassInfo*> withStatics() const;

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::map<std::string, ClassInfo*, std::less<>> byName_;
};

template <class T>
const ClassInfo& classOf() {
    HOUND_ASSERT(ClassSlot<T>::info, "component class used before it was registered");
    return *ClassSlot<T>::info;
}

}  // namespace hound
