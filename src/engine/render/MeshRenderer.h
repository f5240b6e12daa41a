#pragma once
#include "engine/anim/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Asset.h"

namespace hound {

// Draws what its object looks like, lit by the sun and the sky, at the object's
// pose: a primitive shape in a colour (the first scenes are built from these), or
// a model's meshes. With a ModelInstance on the same object the model is drawn
// through the instance's node objects, so animated bones bend skinned meshes;
// without one the model is drawn in its rest pose, which is all that scenery
// needs (trees, rocks and grass repeated many times are drawn together).
class MeshRenderer : public Behaviour {
public:
    PrimitiveShape shape = PrimitiveShape::None;
    AssetRef<Model> model;  // drawn when `shape` is None
    // Multiplies the shape's or the model's own colours, as a colour picker shows it
    // (sRGB); alpha below 1 blends a shape over what is behind it.
    Color color = Color::white();
    bool castShadows = true;

    void fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hound
