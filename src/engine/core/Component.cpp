/*
 * Ties a component to its object and class, and passes on changes of its enabled flag. attach must
 * run before transform, which dereferences the owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace hound {

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::setEnabled(bool on) {
    // Setting the same value again does not call the hook.
    if (enabled_ == on) return;
    enabled_ = on;
    onEnabledChanged();
}

void Component::attach(GameObject& owner, const ClassInfo& info, std::uint64_t sequence) {
    gameObject_ = &owner;
    classInfo_ = &info;
    sequence_ = sequence;
}

}  // namespace hound
