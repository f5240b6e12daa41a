#pragma once

namespace hound {

// Something a player can press: a button. The headless runner's `press` and the
// pointer events reach buttons through this.
class Pressable {
public:
    virtual ~Pressable() = default;
    virtual bool interactable() const = 0;
    // Runs the click listeners (only when interactable).
    virtual void press() = 0;
};

}  // namespace hound
