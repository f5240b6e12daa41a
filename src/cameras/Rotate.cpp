#include "cameras/Rotate.h"

#include "engine/core/Engine.h"

namespace hound {

namespace {

// Degrees of yaw per game second.
constexpr float kSpinRate = 100;

}  // namespace

void Rotate::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("angle", angle);
}

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
    angle.y += kSpinRate * engine().time.deltaTime();
    transform().setEulerAngles(angle);
}

}  // namespace hound
