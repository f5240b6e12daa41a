/*
 * Limits how far the follow camera may sit from its pivot, aims it, and eases its field of view
 * between two values. The limits are applied by writing straight into the offsets of the
 * cameraFollow on the same object, which turns them into a position in its LateUpdate. Start must
 * run first, since it finds that component and captures the field of view that walking returns to.
 */
#include "cameras/cameraControl.h"

#include "cameras/cameraFollow.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace hound {

namespace {

// Game seconds between two steps of a field-of-view change.
constexpr float kFovStepInterval = 0.05f;

}  // namespace

void cameraControl::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("rotationTarget", rotationTarget);
    v("collided1", collided1);
    v("collided2", collided2);
    v("collided", collided);
    v("offsetMaxZ", offsetMaxZ);
    v("offsetMinZ", offsetMinZ);
    v("offsetMinY", offsetMinY);
    v("offsetMaxY", offsetMaxY);
    v("offsetMaxZ1", offsetMaxZ1);
    v("offsetMinZ1", offsetMinZ1);
    v("camFollow", camFollow);
    v("followingBall", followingBall);
    v("defaultFov", defaultFov);
    v("targetFovOnSprint", targetFovOnSprint);
    v("fovSmoothSpeed", fovSmoothSpeed);
}

void cameraControl::methods(MethodRegistrar& r) {
    r("increaseFovOnSprint", &cameraControl::increaseFovOnSprint);
    r("decreaseFovOnWalk", &cameraControl::decreaseFovOnWalk);
}

Camera& cameraControl::camera() const { return *gameObject().GetComponentInChildren<Camera>(); }

void cameraControl::Start() {
    camFollow = GetComponent<cameraFollow>();
    defaultFov = camera().fieldOfView;
}

void cameraControl::FixedUpdate() {
    if (!followingBall) limitOffsets();
    transform().LookAt(rotationTarget->position(), kUp);
}

// The reference edits cameraFollow's own field, so a clamp lasts beyond this step. With only zone
// 2 hit and bounds of -3 to -1, an offset of -5 becomes -3 and stays there once the zone clears.
void cameraControl::limitOffsets() {
    float& z = camFollow->positionOffsetZ;
    if (!collided1 && !collided2) {
        if (z > offsetMaxZ) z = offsetMaxZ;
    } else if (collided1 && !collided2) {
        if (z < offsetMinZ) z = offsetMinZ;
    } else if (!collided1 && collided2) {
        if (z < offsetMinZ1)
            z = offsetMinZ1;
        else if (z > offsetMaxZ1)
            z = offsetMaxZ1;
        camFollow->positionOffsetX = 0;
    } else {
        if (z < offsetMinZ) z = offsetMinZ;
        camFollow->positionOffsetX = 0;
    }
}

void cameraControl::increaseFovOnSprint() {
    // Without this, an unfinished change would keep pulling the lens toward the other target.
    StopAllCoroutines();
    StartCoroutine(changeFov(targetFovOnSprint));
}

void cameraControl::decreaseFovOnWalk() {
    StopAllCoroutines();
    StartCoroutine(changeFov(defaultFov));
}

Routine cameraControl::changeFov(float target) {
    const Ref<Camera> lens = &camera();
    // Equal, not close: a view that settles within rounding of its target keeps
    // stepping until the next sprint or walk replaces the change.
    while (lens->fieldOfView != target) {
        co_await WaitForSeconds{kFovStepInterval};
        // Each step closes a share of the remaining gap, set by the current deltaTime and not by
        // the wait: at speed 10 and 0.02 s, 60 degrees heading for 70 goes to 62, then 63.6.
        lens->fieldOfView += (target - lens->fieldOfView) * clamp01(engine().time.deltaTime() * fovSmoothSpeed);
    }
}

}  // namespace hound
