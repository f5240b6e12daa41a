/*
 * Keeps the list of enabled animation players and advances them once per frame. Players enter the
 * list when enabled and leave an empty slot when disabled; the stage walks the list in that order,
 * skips empty slots and closes the gaps at its end. The state dump reads the same list.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/BuildContext.h"
#include "engine/scene/Paths.h"

namespace hound {

void AnimatedBehaviour::OnEnable() { engine().system<AnimationSystem>().add(*this); }

void AnimatedBehaviour::OnDisable() {
    // The engine may be going away with its systems.
    if (!engineExists()) return;
    // Looked up without being required: the engine can exist while this system does not.
    if (auto* s = engine().findSystem<AnimationSystem>()) s->remove(*this);
}

void AnimationSystem::add(AnimatedBehaviour& player) { players_.emplace_back(&player); }

void AnimationSystem::remove(AnimatedBehaviour& player) {
    // Cleared, not erased: the stage may be walking the list.
    for (Ref<AnimatedBehaviour>& r : players_)
        if (r.get() == &player) {
            r = nullptr;
            needsCompaction_ = true;
        }
}

void AnimationSystem::animate() {
    float dt = engine().time.deltaTime();
    // The count is taken once, so players added by an evaluate call wait for the next frame.
    // Indexing is needed because such an addition can reallocate the vector and invalidate
    // iterators.
    for (std::size_t i = 0, n = players_.size(); i < n; ++i) {
        AnimatedBehaviour* p = players_[i].get();
        // Empty through remove(), or because the player was destroyed without it.
        if (!p) {
            needsCompaction_ = true;
            continue;
        }
        if (p->isActiveAndEnabled()) p->evaluate(dt);
    }
    if (needsCompaction_) {
        // Runs after the walk, when no index is in use; the remaining players keep their order.
        std::erase_if(players_, [](const Ref<AnimatedBehaviour>& r) { return !r; });
        needsCompaction_ = false;
    }
}

void AnimationSystem::dump(nlohmann::json& out) const {
    nlohmann::json animators = nlohmann::json::object(), animations = nlohmann::json::object();
    for (const Ref<AnimatedBehaviour>& r : players_) {
        AnimatedBehaviour* p = r.get();
        // Slots emptied since the last stage are still in the list here.
        if (!p) continue;
        std::string path = objectPath(p->gameObject());
        if (auto* a = dynamic_cast<Animator*>(p)) {
            animators[path] = {{"state", a->currentStateName()},
                               {"normalizedTime", floatJson(a->GetCurrentAnimatorStateInfo().normalizedTime)},
                               {"inTransition", a->IsInTransition()}};
        } else if (auto* a = dynamic_cast<Animation*>(p)) {
            nlohmann::json playing = nlohmann::json::array();
            for (const AnimationState& s : a->states())
                if (s.enabled) playing.push_back(s.name());
            animations[path] = std::move(playing);
        }
    }
    out["animators"] = std::move(animators);
    out["animations"] = std::move(animations);
}

}  // namespace hound
