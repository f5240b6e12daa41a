#include "dog/TouchTranslator.h"

#include "dog/CrocodileController.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/render/FreeLookCamera.h"
#include "engine/ui/FixedTouchField.h"

namespace hound {

namespace {

// The height blend the look starts from when the intro hands over to play.
constexpr float kBehindHeight = 0.6f;
// A vertical drag moves the height blend this many times less per pixel than a
// horizontal one turns the camera in degrees.
constexpr float kVerticalDragDivisor = 10;
// The sensitivity control's value is scaled by this.
constexpr float kSensitivityScale = 1.5f;

}  // namespace

void TouchTranslator::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("wolfController", wolfController);
    v("freeLookCam", freeLookCam);
    v("touchField", touchField);
    v("sensitivity", sensitivity);
    v("joyStickPressedAgain", joyStickPressedAgain);
}

void TouchTranslator::methods(MethodRegistrar& r) {
    r("ForceCameraBehindPlayer", &TouchTranslator::ForceCameraBehindPlayer);
    r("ForceSetValues", &TouchTranslator::ForceSetValues);
    r("SetSensitivty", &TouchTranslator::SetSensitivty);
    r("SetController", &TouchTranslator::SetController);
    r("UpdateAxisName", &TouchTranslator::UpdateAxisName);
    r("SetFollowTarget", &TouchTranslator::SetFollowTarget);
}

void TouchTranslator::Start() {
    wolfController = FindObjectOfType<CrocodileController>();
    if (!wolfController) {
        engine().log.warning("Missing Wolf Controller in at Start()");
        setEnabled(false);
        return;
    }
    if (wolfController->inputBy != InputDevice::Touch) {
        engine().log.line("Not using Touch Input");
        setEnabled(false);
    } else {
        // Only the drags move the camera, not input axes of its own.
        UpdateAxisName("", "");
    }
    SetFollowTarget(&wolfController->transform());
}

void TouchTranslator::LateUpdate() {
    const float t = clamp01(engine().time.deltaTime() * sensitivity);
    const Vec2 drag = touchField->TouchDist;
    freeLookCam->xAxis.value += drag.x * t;
    freeLookCam->yAxis.value += drag.y / kVerticalDragDivisor * t;
}

void TouchTranslator::ForceCameraBehindPlayer() {
    // Without a dog there is nothing to stand behind, and the camera is left alone.
    if (!wolfController) return;
    ForceSetValues(wolfController->transform().localEulerAngles().y, kBehindHeight);
}

void TouchTranslator::ForceSetValues(float x, float y) {
    freeLookCam->xAxis.value = x;
    freeLookCam->yAxis.value = y;
}

void TouchTranslator::SetSensitivty(float value) { sensitivity = value * kSensitivityScale; }

void TouchTranslator::SetController(CrocodileController* controller) { wolfController = controller; }

void TouchTranslator::UpdateAxisName(std::string x, std::string y) {
    freeLookCam->xAxis.inputAxisName = std::move(x);
    freeLookCam->yAxis.inputAxisName = std::move(y);
}

void TouchTranslator::SetFollowTarget(Transform* target) {
    freeLookCam->follow = target;
    freeLookCam->lookAt = target;
}

}  // namespace hound
