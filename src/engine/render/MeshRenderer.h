#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/Primitives.h"

namespace hound {

// Draws a primitive shape with a colour, lit by the sun and the sky, at its
// object's pose. The first scenes are built from these until models exist.
class MeshRenderer : public Behaviour {
public:
    PrimitiveShape shape = PrimitiveShape::None;
    // As a colour picker shows it (sRGB); alpha below 1 blends the shape over what is behind.
    Color color = Color::white();
    bool castShadows = true;

    void fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hound
