#include "cameras/cameraPivot.h"

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/ui/FixedTouchField.h"
#include "engine/ui/Joystick.h"

namespace hound {

namespace {

// Idle, the pivot spins this many degrees per second for each unit of `speed`.
constexpr float kIdleSpin = 5;

}  // namespace

void cameraPivot::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("player", player);
    v("touchField", touchField);
    v("joystick", joystick);
    v("speed", speed);
    v("heightOffset", heightOffset);
    v("controllerType", controllerType);
    v("followingBall", followingBall);
    v("idle", idle);
}

void cameraPivot::Start() {
    joystick = FindObjectOfType<FixedJoystick>();
    player = &GameObject::FindWithTag("Player")->transform();
    transform().setPosition(player->position() + kUp * heightOffset);
    rotationTarget = player->rotation();
    transform().setRotation(rotationTarget);
}

void cameraPivot::LateUpdate() {
    const float dt = engine().time.deltaTime();
    transform().setPosition(player->position() + kUp * heightOffset);
    rotationTarget = player->rotation();
    if (idle) {
        transform().Rotate(kUp, dt * speed * kIdleSpin);
    } else if (touchField->Pressed) {
        // A drag of x pixels this frame (with the mouse: x pixels from where it began).
        transform().Rotate(kUp, touchField->TouchDist.x * dt * speed);
    } else {
        // Let go, the view swings back behind the dog.
        transform().setRotation(lerp(transform().rotation(), rotationTarget, clamp01(dt * speed)));
    }
}

}  // namespace hound
