/*
 * Passes an image's settings to the field visitor and keeps the fill amount within 0..1, whether
 * it comes through the setter or as a field.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/scene/Field.h"

namespace hound {

// The names stand in the order of the enumerators; the array is static because the returned span
// only points at it.
std::span<const std::string_view> enumNames(ImageType) {
    static constexpr std::string_view names[] = {"Simple", "Sliced", "Tiled", "Filled"};
    return names;
}

std::span<const std::string_view> enumNames(FillMethod) {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
    return names;
}

// 1.3 is stored as 1 and -0.2 as 0.
void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }

void Image::fields(FieldVisitor& v) {
    Graphic::fields(v);
    v("sprite", sprite);
    v("imageType", imageType);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("fillAmount", fillAmount_);
    // Scene data and the runner write the member directly; the clamp holds for them too.
    setFillAmount(fillAmount_);
}

void Image::methods(MethodRegistrar& r) { r("SetFillAmount", &Image::setFillAmount); }

}  // namespace hound
