/*
 * Names a label's alignments and exposes its fields and its SetText method by name, adding to what
 * Graphic already lists.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Field.h"

namespace hound {

std::span<const std::string_view> enumNames(TextAnchor) {
    // Must stay in TextAnchor's declaration order: a name's position stands for the enumerator's
    // value, so index 4 is MiddleCenter.
    static constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                                 "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    return names;
}

void Text::fields(FieldVisitor& v) {
    Graphic::fields(v);
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth, Bounds{0, 64});
    v("shadowColor", shadowColor);
    v("shadowDistance", shadowDistance);
}

void Text::methods(MethodRegistrar& r) { r("SetText", &Text::SetText); }

}  // namespace hound
