#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/RectTransform.h"

namespace hound {

// The root of a UI: it covers the whole screen, and everything below it is laid
// out by RectTransforms in canvas units. The canvas is designed on a reference
// screen (1280 × 720 pixels); on another screen the units are scaled by a factor
// between the widths' ratio and the heights' ratio, chosen by
// `matchWidthOrHeight` (0: the widths, 1: the heights, blended in between on a
// logarithmic scale). Canvases draw in ascending `sortingOrder`, then in the
// order they were created; a canvas inside a canvas is treated as its own root.
class Canvas final : public Behaviour {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1280, 720};  // pixels
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit on a screen of `screen` pixels.
    float scaleFactor(Vec2 screen) const;
    // The canvas's own rectangle in canvas units: origin at the screen's bottom-left.
    Rect rect(Vec2 screen) const { return {Vec2(0), screen / scaleFactor(screen)}; }

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hound
