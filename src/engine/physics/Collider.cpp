/*
 * Checks collider settings, keeps the physics world told of changes, and turns shapes into
 * triangles. Each primitive class copies its fields into a ColliderGeometry; the triangle code
 * reads that description and not the class, so it also serves hulls, meshes and height fields.
 * Enabling hands the collider to the physics system, and the record it then holds is the sign that
 * later changes and the removal have somewhere to go. Triangles need only the geometry and the
 * object's transform, so they can be had without a record.
 */
#include "engine/physics/Collider.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/HeightField.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Field.h"

namespace hound {

namespace {
// Indexed by the value of Axis, so the order must stay that of the enum.
constexpr std::array<std::string_view, 3> kAxisNames = {"X", "Y", "Z"};
}

std::span<const std::string_view> enumNames(Axis) { return kAxisNames; }

// --- the base -------------------------------------------------------------------------

void Collider::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("isTrigger", isTrigger_);
    v("friction", friction_);
    v("bounciness", bounciness_);
}

// The tests are written as negated comparisons so that a NaN, which compares false with
// everything, is refused too.
std::optional<FieldError> Collider::checkFields() const {
    if (!(friction_ >= 0)) return FieldError{"friction", "must be 0 or more"};
    if (!(bounciness_ >= 0 && bounciness_ <= 1)) return FieldError{"bounciness", "must be 0..1"};
    return std::nullopt;
}

// Null in two cases: the collider has no record, or its record has no body because it is static.
Rigidbody* Collider::attachedRigidbody() const {
    return record_ && record_->body ? record_->body->component : nullptr;
}

void Collider::OnEnable() { engine().system<Physics>().add(*this); }
void Collider::OnDisable() {
    if (record_) engine().system<Physics>().remove(*this);
}

// Without a record there is nothing to mark: the settings are simply read when the collider is
// next added.
void Collider::changed() {
    if (record_) engine().system<Physics>().changed(*this);
}

void Collider::onLayerChanged() { changed(); }
// The visitor gets the fields themselves and goes round set(), so the change is marked here.
void Collider::onFieldsSet() { changed(); }

// --- primitives -----------------------------------------------------------------------

void BoxCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("center", center_);
    v("size", size_);
}

// An edge of 0 is allowed, which makes a flat box; a sphere or capsule must have some radius.
std::optional<FieldError> BoxCollider::checkFields() const {
    if (!(size_.x >= 0 && size_.y >= 0 && size_.z >= 0)) return FieldError{"size", "edge lengths must be 0 or more"};
    return Collider::checkFields();
}

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.center = center_;
    g.halfExtents = size_ * 0.5f;
    return g;
}

void SphereCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("center", center_);
    v("radius", radius_);
}

std::optional<FieldError> SphereCollider::checkFields() const {
    if (!(radius_ > 0)) return FieldError{"radius", "must be above 0"};
    return Collider::checkFields();
}

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    g.center = center_;
    g.radius = radius_;
    return g;
}

void CapsuleCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v("center", center_);
    v("radius", radius_);
    v("height", height_);
    v("direction", direction_);
}

std::optional<FieldError> CapsuleCollider::checkFields() const {
    if (!(radius_ > 0)) return FieldError{"radius", "must be above 0"};
    // At exactly twice the radius the two caps meet and the capsule is a sphere.
    if (!(height_ >= 2 * radius_)) return FieldError{"height", "is end to end, so at least twice the radius"};
    return Collider::checkFields();
}

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.center = center_;
    g.radius = radius_;
    g.height = height_;
    g.axis = direction_;
    return g;
}

// --- surfaces for the navigation mesh ---------------------------------------------------

namespace {

// Local triangles, each turned so that its front faces `outward` of it.
struct Builder {
    const Transform& t;
    TriangleSoup& out;

    // Returns the index of the new vertex: after the third one there are 9 floats, and 9 / 3 - 1
    // is 2. Nothing is shared, so neighbouring triangles made by triangle() repeat their corners.
    int vertex(Vec3 local) {
        Vec3 w = t.TransformPoint(local);
        out.vertices.insert(out.vertices.end(), {w.x, w.y, w.z});
        return static_cast<int>(out.vertices.size() / 3 - 1);
    }
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
        // `outward` need not be a unit vector or exactly normal to the face: only the sign of the
        // dot product counts.
        if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
        out.triangles.insert(out.triangles.end(), {vertex(a), vertex(b), vertex(c)});
    }
};

// A sphere of `radius` whose two halves stand `half` apart along `axis` (a capsule;
// 0 for a sphere), in 12 slices and 3 rings a half.
void addRoundShape(Builder& b, Vec3 center, float radius, float half, int axis) {
    constexpr int kSlices = 12, kRings = 3;
    // Rows from the top pole to the bottom one: (angle from the top, offset along the axis).
    std::vector<std::pair<float, float>> rows;
    // The equator is entered twice, once for each half, giving 8 rows in all. The band between
    // those two rows is the capsule's straight wall; for a sphere they coincide and the band has
    // no area.
    for (int r = 0; r <= kRings; ++r) rows.emplace_back(kPi / 2 * static_cast<float>(r) / kRings, half);
    for (int r = kRings; r <= 2 * kRings; ++r) rows.emplace_back(kPi / 2 * static_cast<float>(r) / kRings, -half);
    // Built about Y; a cyclic swap of the axes turns Y onto X or Z without mirroring.
    auto onAxis = [axis](Vec3 q) { return axis == 0 ? Vec3(q.y, q.z, q.x) : axis == 2 ? Vec3(q.z, q.x, q.y) : q; };
    auto at = [&](std::size_t row, int slice) {
        auto [phi, offset] = rows[row];
        float theta = 2 * kPi * static_cast<float>(slice) / kSlices;
        return Vec3(std::sin(phi) * std::cos(theta) * radius, std::cos(phi) * radius + offset,
                    std::sin(phi) * std::sin(theta) * radius);
    };
    for (std::size_t row = 0; row + 1 < rows.size(); ++row)
        for (int slice = 0; slice < kSlices; ++slice) {
            Vec3 p0 = at(row, slice), p1 = at(row, slice + 1), p2 = at(row + 1, slice), p3 = at(row + 1, slice + 1);
            Vec3 mid = (p0 + p1 + p2 + p3) * 0.25f;
            // Away from the nearest point of the inner segment: straight out sideways on the wall,
            // and from the cap's own centre on a cap.
            Vec3 outward = onAxis(mid - Vec3(0, std::clamp(mid.y, -half, half), 0));
            Vec3 a = center + onAxis(p0), c1 = center + onAxis(p1), c2 = center + onAxis(p2), d = center + onAxis(p3);
            // Drops triangles without area, such as those where a slice's two corners meet at the
            // top pole, or in a sphere's doubled equator.
            if (glm::length(glm::cross(c1 - a, c2 - a)) > 1e-9f) b.triangle(a, c1, c2, outward);
            if (glm::length(glm::cross(d - c1, c2 - c1)) > 1e-9f) b.triangle(c1, d, c2, outward);
        }
}

}  // namespace

void Collider::appendTriangles(TriangleSoup& out) const {
    ColliderGeometry g = geometry();
    Builder b{transform(), out};
    using Kind = ColliderGeometry::Kind;
    switch (g.kind) {
        case Kind::Box: {
            Vec3 c = g.center, h = g.halfExtents;
            for (int axis = 0; axis < 3; ++axis)
                for (float side : {-1.0f, 1.0f}) {
                    Vec3 n(0);
                    n[axis] = side;
                    int u = (axis + 1) % 3, w = (axis + 2) % 3;
                    // The corner of this face at signs `su` and `sw` along the two other axes; `n
                    // * h` moves from the centre to the face.
                    auto corner = [&](float su, float sw) {
                        Vec3 p = c + n * h;
                        p[u] += su * h[u];
                        p[w] += sw * h[w];
                        return p;
                    };
                    b.triangle(corner(-1, -1), corner(1, -1), corner(1, 1), n);
                    b.triangle(corner(-1, -1), corner(1, 1), corner(-1, 1), n);
                }
            break;
        }
        case Kind::Sphere: addRoundShape(b, g.center, g.radius, 0, 1); break;
        case Kind::Capsule:
            // The height includes both caps, so height 2 and radius 0.5 leave a half length of
            // 0.5, and the poles stand at 0.5 + 0.5 = 1. The floor of 0 holds a height below twice
            // the radius to a sphere.
            addRoundShape(b, g.center, g.radius, std::max(g.height / 2 - g.radius, 0.0f), static_cast<int>(g.axis));
            break;
        case Kind::TriangleMesh: {
            // The soup may already hold other colliders, so the mesh's own indices are shifted
            // past their vertices. Its winding is kept as given.
            int base = static_cast<int>(out.vertices.size() / 3);
            for (Vec3 v : g.vertices) b.vertex(v);
            for (int i : g.triangles) out.triangles.push_back(base + i);
            break;
        }
        case Kind::ConvexHull: {
            btConvexHullComputer hull;
            hull.compute(reinterpret_cast<const float*>(g.vertices.data()), static_cast<int>(sizeof(Vec3)),
                         static_cast<int>(g.vertices.size()), 0, 0);
            // The average of a convex hull's corners lies within it, so the direction from it to a
            // face points outward.
            Vec3 inside(0);
            for (int i = 0; i < hull.vertices.size(); ++i) {
                const btVector3& v = hull.vertices[i];
                inside += Vec3(v.x(), v.y(), v.z());
            }
            if (hull.vertices.size() > 0) inside /= static_cast<float>(hull.vertices.size());
            for (int f = 0; f < hull.faces.size(); ++f) {
                // Each face names one of its edges, and the rest are reached from there. The face
                // is cut into a fan about that edge's source: corners 0, 1, 2, 3 give (0, 1, 2)
                // and (0, 2, 3), and the walk ends at the edge that returns to 0.
                const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
                const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
                auto at = [&](int i) {
                    const btVector3& v = hull.vertices[i];
                    return Vec3(v.x(), v.y(), v.z());
                };
                Vec3 a = at(first->getSourceVertex());
                while (e->getTargetVertex() != first->getSourceVertex()) {
                    Vec3 p = at(e->getSourceVertex()), q = at(e->getTargetVertex());
                    b.triangle(a, p, q, (a + p + q) / 3.0f - inside);
                    e = e->getNextEdgeOfFace();
                }
            }
            break;
        }
        case Kind::HeightField: {
            const HeightField& f = *g.heightField;
            int base = static_cast<int>(out.vertices.size() / 3);
            // There is one interval fewer than samples: 3 samples over 10 m stand 5 m apart. Both
            // counts must be at least 2, or this divides by zero.
            float dx = g.terrainSize.x / static_cast<float>(f.samplesX - 1);
            float dz = g.terrainSize.z / static_cast<float>(f.samplesZ - 1);
            for (int z = 0; z < f.samplesZ; ++z)
                for (int x = 0; x < f.samplesX; ++x)
                    b.vertex(Vec3(dx * static_cast<float>(x),
                                  f.heights[static_cast<std::size_t>(z * f.samplesX + x)] * g.terrainSize.y,
                                  dz * static_cast<float>(z)));
            // (x, z), (x, z + 1), (x + 1, z) and so on: fronts up, as cross(b - a, c - a) says.
            for (int z = 0; z + 1 < f.samplesZ; ++z)
                for (int x = 0; x + 1 < f.samplesX; ++x) {
                    // Vertices lie row by row along x, so the next z is samplesX further on. In a
                    // field 3 samples wide, cell x = 1, z = 0 has corners 1, 2, 4 and 5 past the
                    // base, giving triangles (1, 4, 2) and (2, 4, 5).
                    int i00 = base + z * f.samplesX + x, i10 = i00 + 1, i01 = i00 + f.samplesX, i11 = i01 + 1;
                    out.triangles.insert(out.triangles.end(), {i00, i01, i10, i10, i01, i11});
                }
            break;
        }
    }
}

}  // namespace hound
