#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/Field.h"

namespace hound {

class Transform;

// The follow rig's camera mount: eases toward a point given by offsets along its
// target's own axes (the pivot's: right, up, forward), after every frame's updates.
// On its first frame it stands at that point: the rig comes on when the level's
// cut-scene lands behind the dog, wherever the level starts it, and takes over
// from there without a swoop across the level.
class cameraFollow final : public Behaviour {
public:
    Ref<Transform> target;     // scene: the pivot
    Vec3 targetPosition{0, 0, 0};  // the goal of the last frame
    float positionSpeed = 0;   // scene: share of the way closed per second
    float positionOffsetX = 0;  // metres along the target's right; zeroed by cameraControl
    float positionOffsetY = 0;  // metres along its up
    float positionOffsetZ = 0;  // metres along its forward (behind: below 0); bounded by cameraControl

    void fields(FieldVisitor& v) override;
    void LateUpdate() override;

private:
    bool placed_ = false;  // has stood at its goal once
};

}  // namespace hound
