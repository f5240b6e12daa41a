/*
 * Turns input into two axis values, then places and aims the camera from them once per LateUpdate.
 * Input is added before the limits are applied, so values set by other code are brought into range
 * too. Either target may be unset, and its step is then skipped.
 */
#include "engine/render/FreeLookCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Field.h"

namespace hound {

void AxisState::fields(FieldVisitor& v) {
    v("value", value);
    v("maxSpeed", maxSpeed);
    v("inputAxisName", inputAxisName);
}

void Orbit::fields(FieldVisitor& v) {
    v("height", height);
    v("radius", radius);
}

Orbit FreeLookCamera::orbitAt(float y) const {
    auto blend = [](const Orbit& a, const Orbit& b, float t) {
        return Orbit{a.height + (b.height - a.height) * t, a.radius + (b.radius - a.radius) * t};
    };
    y = std::clamp(y, 0.f, 1.f);
    // Each half of the range is stretched to 0..1: at 0.75 the default rigs blend halfway from
    // middle to top, giving height 2.75 and radius 3.
    return y < 0.5f ? blend(bottomRig, middleRig, y * 2) : blend(middleRig, topRig, (y - 0.5f) * 2);
}

void FreeLookCamera::LateUpdate() {
    float dt = engine().time.deltaTime();
    if (const Input* in = engine().findSystem<Input>()) {
        if (!xAxis.inputAxisName.empty()) xAxis.value += in->GetAxis(xAxis.inputAxisName) * xAxis.maxSpeed * dt;
        if (!yAxis.inputAxisName.empty()) yAxis.value += in->GetAxis(yAxis.inputAxisName) * yAxis.maxSpeed * dt;
    }
    // Wraps by whole turns, so 190 becomes -170.
    xAxis.value -= 360.f * std::floor((xAxis.value + 180.f) / 360.f);
    yAxis.value = std::clamp(yAxis.value, 0.f, 1.f);

    if (const Transform* target = follow.get()) {
        Orbit o = orbitAt(yAxis.value);
        Vec3 offset = angleAxis(xAxis.value, kUp) * Vec3(0, o.height, -o.radius);
        transform().setPosition(target->position() + offset);
    }
    // Runs after the move, so the camera aims from its new position.
    if (const Transform* target = lookAt.get()) transform().LookAt(target->position());
}

void FreeLookCamera::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("follow", follow);
    v("lookAt", lookAt);
    v("xAxis", xAxis);
    v("yAxis", yAxis);
    v("topRig", topRig);
    v("middleRig", middleRig);
    v("bottomRig", bottomRig);
}

}  // namespace hound
