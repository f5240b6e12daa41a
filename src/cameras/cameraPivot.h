#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/Field.h"

namespace hound {

class FixedTouchField;
class Joystick;
class Transform;

// The follow rig's pivot: it rides on the dog at a fixed height, turns about its
// own up axis while a finger drags the free screen, and otherwise swings back to
// the dog's heading (or, idle, spins slowly by itself). The rig's camera follows it.
class cameraPivot final : public Behaviour {
public:
    Ref<Transform> player;            // the object tagged "Player", found on the first frame
    Ref<FixedTouchField> touchField;  // scene
    Ref<Joystick> joystick;           // found on the first frame
    float speed = 0;                  // scene: turn-rate factor
    Quat rotationTarget = kIdentity;  // the dog's rotation, every frame
    float heightOffset = 1;           // metres above the dog's origin, along world up
    int controllerType = 0;
    bool followingBall = false;
    bool idle = false;  // scene: spin by itself

    void fields(FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;
};

}  // namespace hound
