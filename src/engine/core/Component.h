#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace hound {

class GameObject;
class Transform;
class FieldVisitor;
struct ClassInfo;

// A fault found by a component's own check of its scene fields: the field it is
// about (empty when it is about the component as a whole) and what is wrong.
struct FieldError {
    std::string field;
    std::string message;
};

// A part of a game object: a transform, a collider, a behaviour... Every
// component lists its scene fields once in `fields()`; that one list serves the
// scene loader, the state dump and the runner's `set`.
class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const ClassInfo& classInfo() const { return *classInfo_; }

    // Components that can be switched off (behaviours, colliders, cameras...) honour this;
    // a transform is always on.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    // The scene fields of this class, by their names in the game. Subclasses call
    // their base's fields() first.
    virtual void fields(FieldVisitor&) {}

    // Checks that need more than one field (a mesh collider without a mesh). The
    // loader runs it once the fields are read and reports what it returns as a load
    // error naming the file, the object, the component and the field.
    virtual std::optional<FieldError> checkFields() const { return std::nullopt; }

    template <class T>
    T* GetComponent() const;

    // Its object's layer changed.
    virtual void onLayerChanged() {}
    // Its fields were written by name while it is live (the runner's `set`).
    virtual void onFieldsSet() {}

    // Engine internals.
    void setEnabledQuiet(bool on) { enabled_ = on; }  // while building, before anything is live
    void attach(GameObject& owner, const ClassInfo& info, std::uint64_t sequence);
    std::uint64_t sequence() const { return sequence_; }

protected:
    Component() = default;
    // Called when `enabled` changes while the owner's state allows it to matter.
    virtual void onEnabledChanged() {}

private:
    GameObject* gameObject_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    std::uint64_t sequence_ = 0;  // creation order, for ties in execution order
    bool enabled_ = true;
};

}  // namespace hound
