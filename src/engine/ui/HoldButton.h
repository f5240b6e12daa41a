#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/scene/Callback.h"
#include "engine/ui/PointerEvents.h"

namespace hound {

// A control that acts while it is held rather than on a click: `onPress` runs when
// the first finger (or the mouse) comes down on it or its `key` goes down,
// `onRelease` when the last of them lets go. A control switched off while held lets
// go at once, so nothing stays held behind a hidden screen. `key` is a key's name as
// bindings write it ("LeftShift"), or empty for none.
class HoldButton final : public Behaviour, public PointerHandler {
public:
    std::vector<Callback> onPress;
    std::vector<Callback> onRelease;
    std::string key;

    bool held() const { return !pointers_.empty() || keyDown_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;

private:
    // Runs the listeners of the change from `wasHeld` to what is held now.
    void changed(bool wasHeld);

    std::optional<Key> boundKey_;
    std::vector<int> pointers_;  // ids of the pointers down on it
    bool keyDown_ = false;
};

}  // namespace hound
