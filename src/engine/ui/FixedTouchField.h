#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Method.h"
#include "engine/core/math.h"
#include "engine/ui/PointerEvents.h"

namespace hound {

// The look area of the screen: a finger (or the mouse) that comes down on it drags
// the view. `TouchDist` is the drag of this frame in screen pixels, x right, y up:
// on a handheld device the movement of the touch at index `PointerId` since the
// last frame; with the mouse the offset from where the drag is measured from,
// `PointerOld`, which moves only when the pointer turns round horizontally. The
// field needs a raycast-target graphic on its object to be touched.
class FixedTouchField final : public Behaviour, public PointerHandler {
public:
    Vec2 TouchDist{0, 0};
    Vec2 PointerOld{0, 0};
    int PointerId = 0;  // the pressing pointer's id, read as an index into the touches
    bool Pressed = false;
    bool increasing = false;  // mouse: the last horizontal movement was to the right

    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnApplicationFocus(bool hasFocus) override;
    void resetC() { Pressed = false; }

    void fields(FieldVisitor& v) override;
    // "resetC", for bound interface events.
    static void methods(MethodRegistrar& r);
};

}  // namespace hound
