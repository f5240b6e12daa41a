#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

// A camera that faces `target` on its first frame and then circles it about the
// vertical line through it, turning as it goes so that it keeps facing it. Game
// time: a pause stops it.
class camerarotate final : public Behaviour {
public:
    Ref<Transform> target;  // the point faced and circled
    float speed = 0;        // degrees per game second

    void fields(FieldVisitor& v) override;

    void Start() override;
    void Update() override;
};

}  // namespace hound
