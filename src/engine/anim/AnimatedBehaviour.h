#pragma once
#include "engine/core/Behaviour.h"

namespace hound {

// A behaviour whose pose the animation stage evaluates: the Animator and the
// legacy clip player. While it is enabled on an active object it is registered
// with the AnimationSystem, which calls evaluate() once a frame.
class AnimatedBehaviour : public Behaviour {
public:
    // Advances by `deltaTime` seconds of game time and poses the bones. The
    // animation stage calls it; tests and tools may step it by hand.
    virtual void evaluate(float deltaTime) = 0;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hound
