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
class PhysicsWorld;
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
// compound shape); with none it is static. Its layer is its object's layer. Its
// shape and settings take effect at the next physics step or query; setting one
// marks the collider for it.
class Collider : public Behaviour {
public:
    // A trigger reports what enters and leaves it (OnTriggerEnter/Exit) and stops nothing.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on) { set(isTrigger_, on); }
    // Surface: a pair's friction and bounciness are the products of both sides'.
    // A body with several colliders uses its first collider's surface.
    float friction() const { return friction_; }
    void setFriction(float friction) { set(friction_, friction); }
    float bounciness() const { return bounciness_; }  // 0..1
    void setBounciness(float bounciness) { set(bounciness_, bounciness); }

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
    void onLayerChanged() override;
    void onFieldsSet() override;

protected:
    // The next physics step or query takes the shape and the settings again.
    void changed();
    // A setting written with the value it has is no change: the shape is not rebuilt.
    template <class T>
    void set(T& setting, T value) {
        if (setting == value) return;
        setting = value;
        changed();
    }

private:
    friend class physics::PhysicsWorld;

    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    physics::ColliderRecord* record_ = nullptr;  // the physics world's, while enabled and active
};

class BoxCollider final : public Collider {
public:
    Vec3 center() const { return center_; }  // metres, local
    void setCenter(Vec3 c) { set(center_, c); }
    Vec3 size() const { return size_; }  // metres, local, edge lengths
    void setSize(Vec3 s) { set(size_, s); }
    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;

private:
    Vec3 center_{0};
    Vec3 size_{1};
};

class SphereCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c) { set(center_, c); }
    float radius() const { return radius_; }  // scaled by the largest axis of the object's scale
    void setRadius(float r) { set(radius_, r); }
    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;

private:
    Vec3 center_{0};
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c) { set(center_, c); }
    float radius() const { return radius_; }
    void setRadius(float r) { set(radius_, r); }
    float height() const { return height_; }  // end to end, including both caps; at least 2 × radius
    void setHeight(float h) { set(height_, h); }
    Axis direction() const { return direction_; }
    void setDirection(Axis a) { set(direction_, a); }
    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;

private:
    Vec3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2;
    Axis direction_ = Axis::Y;
};

}  // namespace hound
