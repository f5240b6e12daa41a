#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/math.h"
#include "engine/scene/Field.h"

namespace hound {

// Spins its object about the vertical at 100 degrees per game second, holding
// the tilt it had on its first frame: its whole orientation is written every
// frame, so a tilt given by anything else is undone at once. A pause stops it.
class Rotate final : public Behaviour {
public:
    Vec3 angle{0};  // Euler degrees written every frame; the yaw grows without wrapping

    void fields(FieldVisitor& v) override;

    void Start() override;
    void Update() override;
};

}  // namespace hound
