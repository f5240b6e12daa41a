#include "engine/ui/Button.h"

#include "engine/scene/Field.h"

namespace hound {

void Button::press() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    invokeAll(onClick);
    // A listener may add or remove listeners (even the one running): those changes
    // count from the next click.
    if (listeners_.empty()) return;
    std::vector<std::function<void()>> now = listeners_;
    for (const auto& listener : now) listener();
}

void Button::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("interactable", interactable_);
    v("onClick", onClick);
}

}  // namespace hound
