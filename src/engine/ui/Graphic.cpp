/*
 * Passes a graphic's colour and raycast flag to the field visitor, after the base fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Field.h"

namespace hound {

void Graphic::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("color", color);
    v("raycastTarget", raycastTarget);
}

}  // namespace hound
