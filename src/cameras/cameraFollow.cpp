/*
 * Eases its object toward a point offset from the target along the target's own axes, so the
 * offsets turn with it.
 */
#include "cameras/cameraFollow.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace hound {

void cameraFollow::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("target", target);
    v("targetPosition", targetPosition);
    v("positionSpeed", positionSpeed);
    v("positionOffsetX", positionOffsetX);
    v("positionOffsetY", positionOffsetY);
    v("positionOffsetZ", positionOffsetZ);
}

void cameraFollow::LateUpdate() {
    const Transform& t = *target;
    targetPosition = t.position() + t.forward() * positionOffsetZ + t.up() * positionOffsetY +
                     t.right() * positionOffsetX;
    // The first update jumps to the goal, so the view does not glide in from where the object was
    // placed.
    if (!placed_) {
        placed_ = true;
        transform().setPosition(targetPosition);
        return;
    }
    const Vec3 at = transform().position();
    // The clamp prevents overshoot on long frames: at positionSpeed 5, 0.02 s covers a tenth of
    // the gap and 0.5 s exactly all of it.
    transform().setPosition(at + (targetPosition - at) * clamp01(engine().time.deltaTime() * positionSpeed));
}

}  // namespace hound
