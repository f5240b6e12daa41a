#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/math.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Field.h"

namespace hound {

// Pitches the dog's body so that its front and hind feet follow the slope under
// it: every frame a short ray down from a point by the front feet and one by the
// hind feet measure the ground, and when one end stands clearly higher above it
// the body turns a fixed step toward the lower ground. A half-second hold after
// each balance keeps it from rocking between the two directions. The step is per
// frame, so the pitch speed follows the frame rate.
class FeetIkJugarh final : public Behaviour {
public:
    Ref<Transform> raycastPointFront;  // origin of the front ray, near the front feet
    Ref<Transform> raycastPointBack;   // origin of the back ray, near the hind feet
    float delay = 0;                   // unused
    float rotationFactor = 0.1f;       // degrees of pitch per frame
    LayerMask ground;                  // the layers the rays meet
    Vec3 positionHitA{0};              // the last ground point found below the front point
    Vec3 positionHitB{0};              // the last ground point found below the back point
    bool rotatingForward = false;      // pitched forward since the last hold
    bool rotatingBackward = false;     // pitched backward since the last hold
    bool resetingBools = false;        // a hold is running

    void fields(FieldVisitor& v) override;

    void Update() override;

    // The hold: 0.5 game seconds, then both directions are free again.
    Routine resetBools();

private:
    // Whether each end's ray has ever met ground: an end that has not has nothing
    // to measure against.
    bool groundA_ = false;
    bool groundB_ = false;
};

}  // namespace hound
