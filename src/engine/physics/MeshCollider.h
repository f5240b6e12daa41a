#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace hound {

// A collider made of triangles: static scenery, or, when `convex`, the convex
// hull of its vertices, which can also move with a body. A non-convex mesh on a
// body is used as its hull (with a warning naming the object).
class MeshCollider final : public Collider {
public:
    bool convex = false;
    std::vector<Vec3> vertices;  // metres, local
    std::vector<int> triangles;  // three vertex indices a triangle; a convex hull needs none

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;
};

}  // namespace hound
