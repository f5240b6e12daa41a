#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace hound {

class FieldVisitor;

// One axis of the free-look camera: its value, and the input axis that moves it
// by itself (an empty name: none, so only code moves it).
struct AxisState {
    float value = 0;
    float maxSpeed = 0;  // value per second at full input
    std::string inputAxisName;
    void fields(FieldVisitor& v);
};

// A circle round the follow target: `height` above it, `radius` away (metres).
struct Orbit {
    float height = 0;
    float radius = 0;
    void fields(FieldVisitor& v);
};

// A camera rig that circles its follow target and faces its look-at target. The
// horizontal axis is degrees round the target (0: behind it, looking along +Z),
// kept in [-180, 180); the vertical axis blends from the bottom orbit (0) through
// the middle one (0.5) to the top one (1), kept in 0..1. It places its own object
// (which carries the Camera) after every behaviour's LateUpdate, so a script that
// sets the axis values in its LateUpdate is seen in the same frame.
class FreeLookCamera final : public Behaviour {
public:
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    AxisState xAxis{0, 300, "Mouse X"};    // degrees per second
    AxisState yAxis{0.5f, 2, "Mouse Y"};   // blend per second
    Orbit topRig{3.5f, 2};
    Orbit middleRig{2, 4};
    Orbit bottomRig{0.5f, 3};

    // The circle at the vertical axis value `y` (0..1).
    Orbit orbitAt(float y) const;

    void LateUpdate() override;
    void fields(FieldVisitor& v) override;
};

}  // namespace hound
