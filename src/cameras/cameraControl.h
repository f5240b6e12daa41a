#pragma once
#include "engine/core/Behaviour.h"
#include "engine/scene/Field.h"

namespace hound {

class Camera;
class Transform;
class cameraFollow;

// The follow rig's camera: keeps its back-off distance within limits set by what
// stands in its two obstacle zones, aims at a point every physics step, and widens
// its field of view while the dog sprints.
//
// The back-off distance is cameraFollow's positionOffsetZ (below 0: behind the
// pivot). With zone 1 (the line of sight to the dog) clear and zone 2 (the
// camera's own surroundings) clear, it is pushed back to at most offsetMaxZ; with
// only zone 1 holding an obstacle, pulled in to at least offsetMinZ; with only
// zone 2, kept within offsetMinZ1..offsetMaxZ1 and centred (positionOffsetX 0);
// with both, at least offsetMinZ and centred. A limit only pushes the offset onto
// its bound: nothing restores an earlier value.
class cameraControl final : public Behaviour {
public:
    Ref<Transform> rotationTarget;  // scene: the point aimed at
    bool collided1 = false;         // an obstacle is inside zone 1
    bool collided2 = false;         // and inside zone 2
    float collided = 0;
    float offsetMaxZ = 0, offsetMinZ = 0;  // scene
    float offsetMinY = 0, offsetMaxY = 0;
    float offsetMaxZ1 = 0, offsetMinZ1 = 0;  // scene
    Ref<cameraFollow> camFollow;             // on the same object, found on the first frame
    bool followingBall = false;              // scene: no limits, only the aim
    float defaultFov = 0;                    // degrees, the camera's at its first frame
    float targetFovOnSprint = 70;            // degrees
    float fovSmoothSpeed = 10;

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void FixedUpdate() override;

    // Sprint and walk: each stops a change still under way before it starts its own.
    void increaseFovOnSprint();
    void decreaseFovOnWalk();
    // Eases the field of view to `target` in steps 0.05 game seconds apart until it
    // equals it exactly.
    Routine changeFov(float target);

private:
    // The lens: on this object, or below it on a mount that shakes it.
    Camera& camera() const;
    void limitOffsets();
};

}  // namespace hound
