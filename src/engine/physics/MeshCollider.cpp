/*
 * Supplies a mesh collider's geometry, either from its inline vertices and triangles or from the
 * meshes of a model. checkFields accepts one source but not both, and checks the inline arrays
 * before their indices are relied on. geometry() prefers the inline mesh; otherwise it hands out
 * copies of triangles gathered from the model, which it keeps until the model pointer differs. The
 * setters replace a source and then report the change through changed().
 */
#include "engine/physics/MeshCollider.h"

#include "engine/scene/Field.h"

namespace hound {

namespace {

// Every mesh of `model` in its rest pose, in the model's own space.
void modelTriangles(const Model& model, std::vector<Vec3>& out, std::vector<int>& triangles) {
    std::vector<Mat4> world(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const Model::Node& n = model.nodes[i];
        Mat4 local = trs(n.position, n.rotation, n.scale);
        // Reads the parent's finished matrix, so a parent has to come before its children in
        // `nodes`.
        world[i] = n.parent >= 0 ? world[static_cast<std::size_t>(n.parent)] * local : local;
        if (n.mesh < 0) continue;
        for (const Model::Primitive& p : model.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
            // Indices count from the start of their own primitive, while all primitives share one
            // vertex list. If 24 vertices are already there, index 0 of the next primitive becomes
            // 24.
            int base = static_cast<int>(out.size());
            for (Vec3 v : p.positions) out.push_back(Vec3(world[i] * Vec4(v, 1)));
            for (std::uint32_t index : p.indices) triangles.push_back(base + static_cast<int>(index));
        }
    }
}

}  // namespace

void MeshCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("convex", convex_);
    v("vertices", vertices_);
    v("triangles", triangles_);
    v("model", model_);
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    changed();
}

void MeshCollider::setModel(AssetRef<Model> model) {
    model_ = std::move(model);
    changed();
}

std::optional<FieldError> MeshCollider::checkFields() const {
    if (model_ && !vertices_.empty()) return FieldError{"model", "give the mesh inline or as a model, not both"};
    // The checks below concern the inline arrays, which are empty here.
    if (model_) return Collider::checkFields();
    if (vertices_.empty())
        return FieldError{"vertices", "a mesh collider needs a mesh: vertices and triangles, or a model"};
    if (convex_) {
        // A hull is made from the points alone, so triangles may be missing; any that are given
        // still go through the checks below.
        if (vertices_.size() < 3) return FieldError{"vertices", "a convex mesh needs at least 3 vertices"};
    } else {
        if (triangles_.empty()) return FieldError{"triangles", "a mesh collider that is not convex needs triangles"};
    }
    if (triangles_.size() % 3 != 0)
        return FieldError{"triangles", "three vertex indices a triangle: " + std::to_string(triangles_.size()) +
                                           " is not a multiple of 3"};
    // Valid indices run from 0 to the vertex count minus one: with 8 vertices, 7 passes and 8 is
    // reported along with its place in the list.
    for (std::size_t i = 0; i < triangles_.size(); ++i)
        if (triangles_[i] < 0 || static_cast<std::size_t>(triangles_[i]) >= vertices_.size())
            return FieldError{"triangles", "index " + std::to_string(triangles_[i]) + " at " + std::to_string(i) +
                                               " is not one of the " + std::to_string(vertices_.size()) + " vertices"};
    return Collider::checkFields();
}

ColliderGeometry MeshCollider::geometry() const {
    ColliderGeometry g;
    g.kind = convex_ ? ColliderGeometry::Kind::ConvexHull : ColliderGeometry::Kind::TriangleMesh;
    if (!vertices_.empty()) {
        g.vertices = vertices_;
        g.triangles = triangles_;
        return g;
    }
    // The model's meshes: taken once, again when the model changes.
    const Model* from = model_.get();
    // Only the pointer is compared, so a model whose contents change in place is not taken again.
    // When the model is taken away, both arrays are cleared and the geometry comes out empty.
    if (from != takenFrom_) {
        takenFrom_ = from;
        takenVertices_.clear();
        takenTriangles_.clear();
        if (from) modelTriangles(*from, takenVertices_, takenTriangles_);
    }
    g.vertices = takenVertices_;
    g.triangles = takenTriangles_;
    return g;
}

}  // namespace hound
