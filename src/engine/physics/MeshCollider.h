#pragma once
#include <vector>

#include "engine/anim/Model.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Asset.h"

namespace hound {

// A collider made of triangles: static scenery, or, when `convex`, the convex
// hull of its vertices, which can also move with a body. A non-convex mesh on a
// body is used as its hull (with a warning naming the object).
//
// Its mesh is the inline `vertices` and `triangles`, else every mesh of `model` in
// its rest pose. One added at run time takes the mesh it is given before the next
// physics step or query; with none it collides with nothing.
class MeshCollider final : public Collider {
public:
    bool convex = false;
    std::vector<Vec3> vertices;  // metres, local
    std::vector<int> triangles;  // three vertex indices a triangle; a convex hull needs none
    AssetRef<Model> model;

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;

private:
    // The mesh taken from the model, and the model it was taken from.
    mutable std::vector<Vec3> takenVertices_;
    mutable std::vector<int> takenTriangles_;
    mutable const Model* takenFrom_ = nullptr;
};

}  // namespace hound
