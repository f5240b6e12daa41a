#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/Field.h"

namespace hound {

class Transform;

// The follow rig's camera mount: eases toward a point given by offsets along its
// target's own axes (the pivot's: right, up, forward), after every frame's updates.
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
};

}  // namespace hound
