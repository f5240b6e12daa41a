#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

// Spins its object about the vertical by adding to its current orientation every
// frame, so a tilt given by anything else stays. A pause stops it.
class Rotateee final : public Behaviour {
public:
    float rotationsPerSecond = 0.1f;  // whole turns per game second

    void fields(FieldVisitor& v) override;

    void Update() override;
};

}  // namespace hound
