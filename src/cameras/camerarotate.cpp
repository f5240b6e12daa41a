/*
 * Aims the object at its target once, then orbits it frame by frame.
 */
#include "cameras/camerarotate.h"

#include "engine/core/Engine.h"

namespace hound {

void camerarotate::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("target", target, required);
    v("speed", speed);
}

void camerarotate::Start() { transform().LookAt(target->position(), kUp); }

// At speed 30, a frame of 0.02 s turns it 0.6 degrees.
void camerarotate::Update() { transform().RotateAround(target->position(), kUp, speed * engine().time.deltaTime()); }

}  // namespace hound
