#include "dog/FeetIkJugarh.h"

#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace hound {

namespace {

// Metres the rays reach below their points.
constexpr float kRayLength = 5;
// Metres by which one end must stand higher above the ground than the other
// before the body pitches: both tests are strict.
constexpr float kTolerance = 0.05f;
// Game seconds of the hold.
constexpr float kHoldSeconds = 0.5f;

// The ground point straight below `from` along `down`, into `hit`; a miss keeps it.
bool groundBelow(Vec3 from, Vec3 down, unsigned layers, Vec3& hit) {
    RaycastHit h;
    if (!Physics::Raycast(from, down, h, kRayLength, layers)) return false;
    hit = h.point;
    return true;
}

}  // namespace

void FeetIkJugarh::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("raycastPointFront", raycastPointFront, required);
    v("raycastPointBack", raycastPointBack, required);
    v("delay", delay);
    v("rotationFactor", rotationFactor);
    layerMaskField(v, "ground", ground);
    v("positionHitA", positionHitA);
    v("positionHitB", positionHitB);
    v("rotatingForward", rotatingForward);
    v("rotatingBackward", rotatingBackward);
    v("resetingBools", resetingBools);
}

void FeetIkJugarh::Update() {
    const Vec3 down = -transform().up();
    const Vec3 front = raycastPointFront->position();
    const Vec3 back = raycastPointBack->position();
    // Beyond the rays' reach an end keeps its last ground point, and the body goes on
    // measuring against that.
    groundA_ = groundBelow(front, down, ground.value, positionHitA) || groundA_;
    groundB_ = groundBelow(back, down, ground.value, positionHitB) || groundB_;
    // Until both ends have met ground there is no slope to follow: the points start
    // at the world's origin, which is no ground at all.
    if (!groundA_ || !groundB_) return;

    const float dA = distance(front, positionHitA);
    const float dB = distance(back, positionHitB);
    if (dA > dB + kTolerance && !rotatingBackward) {
        // The front stands higher: the ground falls away ahead, the nose goes down.
        rotatingForward = true;
        transform().Rotate(kRight, rotationFactor, Space::Self);
    } else if (dA < dB - kTolerance && !rotatingForward) {
        rotatingBackward = true;
        transform().Rotate(kRight, -rotationFactor, Space::Self);
    } else if (!resetingBools) {
        resetingBools = true;
        StartCoroutine(resetBools());
    }
}

Routine FeetIkJugarh::resetBools() {
    co_await WaitForSeconds{kHoldSeconds};
    rotatingForward = false;
    rotatingBackward = false;
    resetingBools = false;
}

}  // namespace hound
