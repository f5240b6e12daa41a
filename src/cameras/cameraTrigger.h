#pragma once
#include "engine/core/Behaviour.h"
#include "engine/scene/Field.h"

namespace hound {

class cameraControl;

// One of the follow rig's two obstacle zones (a trigger volume on the rig): tells
// its cameraControl whether an obstacle is inside. Colliders tagged "Player",
// "interactable", "runTrigger" or "triggers" are no obstacles. The zone keeps no
// count: the first obstacle to leave clears it, even with another still inside.
class cameraTrigger final : public Behaviour {
public:
    int index = 0;                // scene: 1 for zone 1, anything else for zone 2
    Ref<cameraControl> control;  // scene

    void fields(FieldVisitor& v) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void mark(const Collider& other, bool inside);
};

}  // namespace hound
