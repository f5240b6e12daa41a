#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/math.h"

namespace hound {

class Rigidbody;
struct HeightField;
namespace physics {
struct ColliderRecord;
}

enum class Axis { X, Y, Z };
std::span<const std::string_view> enumNames(Axis);

// The shape of a collider in its object's local space, before the object's scale.
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Capsule, ConvexHull, TriangleMesh, HeightField };
    Kind kind = Kind::Box;
    Vec3 center{0};             // box, sphere, capsule: offset from the object's origin, metres
    Vec3 halfExtents{0.5f};     // box
    float radius = 0.5f;        // sphere, capsule
    float height = 2;           // capsule: end to end, metres
    Axis axis = Axis::Y;        // capsule
    std::span<const Vec3> vertices;  // convex hull, triangle mesh
    std::span<const int> triangles;  // triangle mesh: three indices a triangle
    const HeightField* heightField = nullptr;
    Vec3 terrainSize{0};        // height field: x and z extent, and the height of a sample of 1
};

// Triangles in world space, three indices a triangle, wound clockwise seen from
// their front (so cross(b - a, c - a) points out of the front, up for a floor).
struct TriangleSoup {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;
};

// A solid or trigger volume on a game object. A collider moves with the nearest
// Rigidbody on its object or an ancestor (all of a body's colliders make one
// compound shape); with none it is static. Its layer is its object's layer.
class Collider : public Behaviour {
public:
    // A trigger reports what enters and leaves it (OnTriggerEnter/Exit) and stops nothing.
    bool isTrigger = false;
    // Surface: a pair's friction and bounciness are the products of both sides'.
    // A body with several colliders uses its first collider's surface.
    float friction = 0.6f;
    float bounciness = 0;  // 0..1

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;

    virtual ColliderGeometry geometry() const = 0;

    // The body this collider moves with, null when static. Settled at the next
    // physics step or query after a change of the hierarchy.
    Rigidbody* attachedRigidbody() const;

    // Appends this collider's surface in world space (navigation mesh input).
    void appendTriangles(TriangleSoup& out) const;

    void OnEnable() override;
    void OnDisable() override;

    // Engine internals: the physics world's record while enabled and active.
    physics::ColliderRecord* record = nullptr;
};

class BoxCollider final : public Collider {
public:
    Vec3 center{0};  // metres, local
    Vec3 size{1};    // metres, local, edge lengths
    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;
};

class SphereCollider final : public Collider {
public:
    Vec3 center{0};
    float radius = 0.5f;  // scaled by the largest axis of the object's scale
    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;
};

class CapsuleCollider final : public Collider {
public:
    Vec3 center{0};
    float radius = 0.5f;
    float height = 2;  // end to end, including both caps; at least 2 × radius
    Axis direction = Axis::Y;
    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;
};

}  // namespace hound
