/*
 * Turns a held pointer into a drag for the view. The pointer events set the pressed state and the
 * starting point; Update then takes TouchDist from the touch's own movement on a handheld, or from
 * the mouse's offset to PointerOld elsewhere.
 */
#include "engine/ui/FixedTouchField.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Field.h"

namespace hound {

void FixedTouchField::Update() {
    if (!Pressed) {
        TouchDist = Vec2(0);
        return;
    }
    const Input& in = engine().system<Input>();
    if (engine().system<Platform>().deviceType == DeviceType::Handheld) {
        if (PointerId >= 0 && PointerId < in.touchCount())
            TouchDist = in.GetTouch(PointerId).deltaPosition;
        else if (PointerId >= in.touchCount())
            --PointerId;  // one step a frame until it names a touch; TouchDist stays
        return;
    }
    Vec2 mouse = in.mousePosition();
    // Measured before PointerOld can move, so the frame of a turn still reports its offset. After
    // a press at x 100 with `increasing` false, 110 gives 10 and moves PointerOld to 110; 115 then
    // gives 5 and 118 gives 8.
    TouchDist = mouse - PointerOld;
    if (TouchDist.x > 0 && !increasing) {
        increasing = true;
        PointerOld = mouse;
    } else if (TouchDist.x < 0 && increasing) {
        increasing = false;
        PointerOld = mouse;
    }
}

void FixedTouchField::OnPointerDown(const PointerEventData& e) {
    TouchDist = Vec2(0);
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(const PointerEventData&) {
    TouchDist = Vec2(0);
    Pressed = false;
}

void FixedTouchField::OnApplicationFocus(bool hasFocus) {
    // TouchDist is left to the next Update, which zeroes it once Pressed is false.
    if (!hasFocus) Pressed = false;
}

void FixedTouchField::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("TouchDist", TouchDist);
    v("PointerOld", PointerOld);
    v("PointerId", PointerId);
    v("Pressed", Pressed);
    v("increasing", increasing);
}

void FixedTouchField::methods(MethodRegistrar& r) { r("resetC", &FixedTouchField::resetC); }

}  // namespace hound
