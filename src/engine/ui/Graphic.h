#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace hound {

// Something a canvas draws: an image, a text. A graphic that is a raycast target
// (and active and enabled) catches the pointers that come down on its rectangle,
// whether or not anything under it takes the event: what the player sees on top
// is what the finger touches.
class Graphic : public Behaviour {
public:
    Color color;  // multiplies the sprite or the glyphs
    bool raycastTarget = true;

    void fields(FieldVisitor& v) override;

protected:
    Graphic() = default;
};

}  // namespace hound
