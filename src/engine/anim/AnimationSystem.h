#pragma once
#include <vector>

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"

namespace hound {

// The frame's animation stage: after Update and the routines, before LateUpdate,
// every enabled Animator and clip player on an active object advances by the
// frame's scaled time and writes its bones, in the order they were enabled. So
// LateUpdate sees this frame's pose, and a pose set by hand in LateUpdate stays
// until the next frame's stage. Players enabled during the stage wait for the
// next frame.
class AnimationSystem final : public EngineSystem {
public:
    unsigned stages() const override { return stage::kAnimate; }
    void animate() override;
    // "animators": {object path: {"state", "normalizedTime", "inTransition"}} and
    // "animations": {object path: [clips playing]}.
    void dump(nlohmann::json& out) const override;

    // Engine internals: players register while they are enabled.
    void add(AnimatedBehaviour& player);
    void remove(AnimatedBehaviour& player);

private:
    std::vector<Ref<AnimatedBehaviour>> players_;
    bool needsCompaction_ = false;
};

}  // namespace hound
