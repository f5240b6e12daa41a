#include "cameras/Rotateee.h"

#include "engine/core/Engine.h"

namespace hound {

namespace {

constexpr float kDegreesPerTurn = 360;

}  // namespace

void Rotateee::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("rotationsPerSecond", rotationsPerSecond);
}

// Adding to the yaw of the Euler angles is a turn about the world's vertical before
// the rest of the orientation; turning the rotation itself does that without reading
// the angles back, which would nudge the tilt by a rounding error every frame (and so
// stir a paused spinner).
void Rotateee::Update() {
    transform().Rotate(kUp, rotationsPerSecond * kDegreesPerTurn * engine().time.deltaTime(), Space::World);
}

}  // namespace hound
