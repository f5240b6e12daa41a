/*
 * Merges pointers and an optional key into one held state and runs callbacks only when that state
 * flips. Each handler notes held(), edits the pointers or the key flag, then lets changed()
 * compare before and after.
 */
#include "engine/ui/HoldButton.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/Field.h"

namespace hound {

// The name is resolved once here; a later change of `key` has no effect until Awake runs again.
void HoldButton::Awake() { boundKey_ = key.empty() ? std::nullopt : keyFromName(key); }

void HoldButton::Update() {
    if (!boundKey_) return;
    const Input& in = engine().system<Input>();
    const bool wasHeld = held();
    if (in.GetKeyDown(*boundKey_)) keyDown_ = true;
    if (in.GetKeyUp(*boundKey_)) keyDown_ = false;
    changed(wasHeld);
}

void HoldButton::OnDisable() {
    const bool wasHeld = held();
    pointers_.clear();
    keyDown_ = false;
    changed(wasHeld);
}

void HoldButton::OnPointerDown(const PointerEventData& e) {
    const bool wasHeld = held();
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) == pointers_.end()) pointers_.push_back(e.pointerId);
    changed(wasHeld);
}

void HoldButton::OnPointerUp(const PointerEventData& e) {
    const bool wasHeld = held();
    std::erase(pointers_, e.pointerId);
    changed(wasHeld);
}

void HoldButton::changed(bool wasHeld) {
    // With a finger down, pressing the key runs nothing; lifting the finger then keeps the control
    // held, and the key's release runs onRelease.
    if (!wasHeld && held()) invokeAll(onPress);
    if (wasHeld && !held()) invokeAll(onRelease);
}

void HoldButton::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("onPress", onPress);
    v("onRelease", onRelease);
    v("key", key);
}

std::optional<FieldError> HoldButton::checkFields() const {
    if (!key.empty() && !keyFromName(key)) return FieldError{"key", "unknown key \"" + key + "\""};
    return std::nullopt;
}

}  // namespace hound
