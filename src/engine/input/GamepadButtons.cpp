/*
 * Hands the six button references to the field visitor under fixed names, and keeps the component
 * registered with Gamepad from enable to disable; without a Gamepad system, registration is
 * skipped.
 */
#include "engine/input/GamepadButtons.h"

#include "engine/core/Engine.h"
#include "engine/input/Gamepad.h"
#include "engine/scene/Field.h"
#include "engine/ui/Button.h"

namespace hound {

void GamepadButtons::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("south", south);
    v("east", east);
    v("west", west);
    v("north", north);
    v("start", start);
    v("back", back);
}

void GamepadButtons::OnEnable() {
    if (auto* g = engine().findSystem<Gamepad>()) g->add(*this);
}

void GamepadButtons::OnDisable() {
    if (auto* g = engine().findSystem<Gamepad>()) g->remove(*this);
}

}  // namespace hound
