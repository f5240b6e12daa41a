/*
 * Turns anchors, pivot, offset and size into a rectangle, and names those five values for a field
 * visitor.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Field.h"

namespace hound {

Rect RectTransform::rectIn(const Rect& parent) const {
    Vec2 span = parent.size();
    Vec2 anchorLow = parent.min + anchorMin * span;
    Vec2 anchorHigh = parent.min + anchorMax * span;
    // Anchors 0 and 1 across a 200-wide parent with sizeDelta -20 give 180; a centred pivot then
    // puts it from 10 to 190.
    Vec2 size = anchorHigh - anchorLow + sizeDelta;
    Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    Vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

void RectTransform::fields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
}

}  // namespace hound
