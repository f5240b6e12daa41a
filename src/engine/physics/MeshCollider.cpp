#include "engine/physics/MeshCollider.h"

#include "engine/scene/Field.h"

namespace hound {

void MeshCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("convex", convex);
    v("vertices", vertices);
    v("triangles", triangles);
}

std::optional<FieldError> MeshCollider::checkFields() const {
    if (vertices.empty()) return FieldError{"vertices", "a mesh collider needs a mesh: no vertices given"};
    if (convex) {
        if (vertices.size() < 3) return FieldError{"vertices", "a convex mesh needs at least 3 vertices"};
    } else {
        if (triangles.empty()) return FieldError{"triangles", "a mesh collider that is not convex needs triangles"};
    }
    if (triangles.size() % 3 != 0)
        return FieldError{"triangles", "three vertex indices a triangle: " + std::to_string(triangles.size()) +
                                           " is not a multiple of 3"};
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size())
            return FieldError{"triangles", "index " + std::to_string(triangles[i]) + " at " + std::to_string(i) +
                                               " is not one of the " + std::to_string(vertices.size()) + " vertices"};
    return Collider::checkFields();
}

ColliderGeometry MeshCollider::geometry() const {
    ColliderGeometry g;
    g.kind = convex ? ColliderGeometry::Kind::ConvexHull : ColliderGeometry::Kind::TriangleMesh;
    g.vertices = vertices;
    g.triangles = triangles;
    return g;
}

}  // namespace hound
