#pragma once
#include <span>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Method.h"
#include "engine/core/math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace hound {

// Which axes a joystick reports; the other reads 0.
enum class AxisOptions { Both, Horizontal, Vertical };
std::span<const std::string_view> enumNames(AxisOptions);

// The on-screen stick. A finger that comes down on it (or on its handle) and drags
// deflects it: the direction runs from the centre of `background` to the finger, in
// units of the background's half size, so the rim is length 1. Longer deflections
// are cut to 1; deflections no longer than `deadZone` read (0, 0). The handle
// follows, `handleRange` background radii at full deflection. Lifting the finger,
// `resetControls()` and every change of the application's focus put the stick back
// to rest. A stick moved without a finger (the runner's `stick X Y`) goes through
// the same dead zone and limit.
class Joystick : public Behaviour, public PointerHandler {
public:
    float handleRange = 1;
    float deadZone = 0;  // 0..1 of full deflection
    AxisOptions axisOptions = AxisOptions::Both;
    Ref<RectTransform> background;  // none: the joystick's own rectangle
    Ref<RectTransform> handle;

    // x to the right, y up the screen; length at most 1.
    Vec2 Direction() const { return input_; }
    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }

    // Back to rest: no input, the handle at the centre.
    void resetControls();
    // Deflects the stick as a finger would to `direction` (background radii from the centre).
    void holdAt(Vec2 direction);

    void OnPointerDown(const PointerEventData& e) override { OnDrag(e); }
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData&) override { resetControls(); }
    void OnApplicationFocus(bool) override { resetControls(); }

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    // "resetControls", for bound controls.
    static void methods(MethodRegistrar& r);

private:
    // The background's rectangle on the screen and in canvas units, if it is placed.
    bool backgroundRect(Rect& screen, Rect& canvasUnits) const;

    Vec2 input_{0, 0};
};

// The stick that stays where the scene puts it (the only kind the game uses).
class FixedJoystick final : public Joystick {};

}  // namespace hound
