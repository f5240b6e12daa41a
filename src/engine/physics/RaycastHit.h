#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/math.h"

namespace hound {

class Collider;
class Rigidbody;
class GameObject;
class Transform;
class FieldVisitor;

// What a ray met: world point and surface normal (facing the ray's origin), the
// distance along the ray in metres, and the collider. A game may keep it across
// frames: the collider is a weak reference and tests false once it is gone.
struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Ref<Collider> collider;

    // The collider's own object, and its tag ("" when the collider is gone).
    GameObject* gameObject() const;
    const std::string& tag() const;
    // The body the collider moves with (null for a static collider) and the transform
    // that stands for what was hit: the body's when there is one, else the collider's.
    Rigidbody* rigidbody() const;
    Transform* transform() const;

    void fields(FieldVisitor& v);
};

}  // namespace hound
