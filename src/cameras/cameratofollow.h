#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/math.h"
#include "engine/scene/Field.h"

namespace hound {

// Keeps its object at the world offset from `player` that it found on its first
// frame: it moves with the followed object after that object's own moves of the
// frame, never turns, and does not smooth. It follows on while the game is paused.
class cameratofollow : public Behaviour {
public:
    Ref<GameObject> player;  // the object followed
    Vec3 offset{0};          // metres, world: own position minus the followed object's

    void fields(FieldVisitor& v) override;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace hound
