#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Callback.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Pressable.h"

namespace hound {

// A UI button. A click (a pointer that comes down and lifts on it, or the runner's
// `press`) runs its listeners: first the scene's `onClick` operations, bound by
// name with their argument and checked when the scene loads, then those added by
// code. Nothing runs while the button is not interactable, its component is
// disabled or its object inactive.
class Button final : public Behaviour, public Pressable, public PointerHandler {
public:
    std::vector<Callback> onClick;

    bool interactable() const override { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    // Listeners of code, kept apart from the scene's: RemoveAllListeners leaves those.
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    // The click.
    void press() override;
    void OnPointerClick(const PointerEventData&) override { press(); }

    void fields(FieldVisitor& v) override;

private:
    bool interactable_ = true;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace hound
