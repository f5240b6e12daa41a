/*
 * Converts a finger's position into a direction of length at most 1 and moves the handle to match.
 * Drags, resets and direct deflections end in holdAt, so the axis choice, dead zone and limit
 * apply to them alike. backgroundRect gives one rectangle in two units: OnDrag needs screen pixels
 * to compare with the pointer, holdAt needs canvas units to place the handle.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"
#include "engine/ui/Ui.h"

namespace hound {

std::span<const std::string_view> enumNames(AxisOptions) {
    static constexpr std::string_view names[] = {"Both", "Horizontal", "Vertical"};
    return names;
}

void Joystick::resetControls() { holdAt(Vec2(0)); }

void Joystick::holdAt(Vec2 direction) {
    // The unused axis is dropped before the length is taken, so a Horizontal stick pushed to (0.6,
    // 3) reads (0.6, 0) and is not cut.
    if (axisOptions == AxisOptions::Horizontal) direction.y = 0;
    if (axisOptions == AxisOptions::Vertical) direction.x = 0;
    float length = glm::length(direction);
    if (length <= deadZone)
        direction = Vec2(0);
    else if (length > 1)
        direction /= length;
    input_ = direction;
    if (RectTransform* h = handle.get()) {
        Rect screen, units;
        // If the background is not placed, the radius is 0 and the handle's anchoredPosition
        // becomes (0, 0).
        Vec2 radius = backgroundRect(screen, units) ? units.size() * 0.5f : Vec2(0);
        h->anchoredPosition = input_ * radius * handleRange;
    }
}

void Joystick::OnDrag(const PointerEventData& e) {
    Rect screen, units;
    if (!backgroundRect(screen, units)) return;
    Vec2 radius = screen.size() * 0.5f;
    // A rectangle without width or height would mean dividing by zero below, so the stick keeps
    // its last direction.
    if (radius.x <= 0 || radius.y <= 0) return;
    holdAt((e.position - screen.center()) / radius);
}

bool Joystick::backgroundRect(Rect& screen, Rect& canvasUnits) const {
    const Ui* ui = engine().findSystem<Ui>();
    if (!ui) return false;
    const RectTransform* base = background.get();
    auto placed = ui->place(base ? base->gameObject() : gameObject());
    if (!placed) return false;
    canvasUnits = placed->rect;
    screen = placed->screen();
    return true;
}

void Joystick::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("handleRange", handleRange);
    v("deadZone", deadZone);
    v("axisOptions", axisOptions);
    v("background", background);
    v("handle", handle);
    v("input", input_);
}

std::optional<FieldError> Joystick::checkFields() const {
    if (deadZone < 0 || deadZone >= 1) return FieldError{"deadZone", "must be at least 0 and below 1 (1 leaves no deflection)"};
    if (handleRange < 0) return FieldError{"handleRange", "must not be negative"};
    return std::nullopt;
}

void Joystick::methods(MethodRegistrar& r) { r("resetControls", &Joystick::resetControls); }

}  // namespace hound
