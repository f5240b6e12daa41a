/*
 * Turns a screen size into the canvas scale, checks the scene values that scale depends on, and
 * keeps the canvas registered with the Ui system while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/Field.h"
#include "engine/ui/Ui.h"

namespace hound {

float Canvas::scaleFactor(Vec2 screen) const {
    // A zero or negative size has no usable logarithm, so the scale falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float byWidth = std::log2(screen.x / referenceResolution.x);
    float byHeight = std::log2(screen.y / referenceResolution.y);
    // Blending the exponents gives a weighted geometric mean: 2560 × 720 against 1280 × 720 at
    // match 0.5 blends 1 and 0 into 2^0.5, about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("sortingOrder", sortingOrder);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
}

std::optional<FieldError> Canvas::checkFields() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return FieldError{"referenceResolution", "a reference screen needs a positive width and height"};
    if (matchWidthOrHeight < 0 || matchWidthOrHeight > 1) return FieldError{"matchWidthOrHeight", "must be within 0..1"};
    return std::nullopt;
}

void Canvas::OnEnable() {
    if (Ui* ui = engine().findSystem<Ui>()) ui->addCanvas(*this);
}

void Canvas::OnDisable() {
    if (Ui* ui = engine().findSystem<Ui>()) ui->removeCanvas(*this);
}

}  // namespace hound
