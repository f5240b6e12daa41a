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
    bool convex() const { return convex_; }
    void setConvex(bool on) { set(convex_, on); }
    const std::vector<Vec3>& vertices() const { return vertices_; }  // metres, local
    const std::vector<int>& triangles() const { return triangles_; }  // three vertex indices a triangle
    // An inline mesh; a convex hull needs no triangles.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles = {});
    const AssetRef<Model>& model() const { return model_; }
    void setModel(AssetRef<Model> model);

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;

private:
    bool convex_ = false;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    AssetRef<Model> model_;

    // The mesh taken from the model, and the model it was taken from.
    mutable std::vector<Vec3> takenVertices_;
    mutable std::vector<int> takenTriangles_;
    mutable const Model* takenFrom_ = nullptr;
};

}  // namespace hound
