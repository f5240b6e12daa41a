#pragma once
#include <array>
#include <cstddef>

#include "engine/core/Object.h"
#include "engine/core/math.h"

namespace hound {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of a contact as the receiving object sees it. Its collider pointers
// are valid for the call only.
struct ContactPoint {
    Vec3 point{0};       // world, midway between the two surfaces
    Vec3 normal{0};      // unit, from the other collider toward this one
    float separation = 0;  // metres; negative when the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact between two colliders, as one of the two objects receives it in
// OnCollisionEnter/Stay/Exit. Everything in it is about the *other* side; its
// references may be kept across frames.
struct Collision {
    Ref<Collider> collider;    // the other collider
    Ref<Rigidbody> rigidbody;  // the body it moves with; null when it is static
    // The other body's object when it has a body, else the other collider's.
    Ref<GameObject> gameObject;
    Ref<Transform> transform;
    // The other's velocity minus this one's, m/s, as they were at the start of the
    // step that found the contact: its length is the speed of the impact.
    Vec3 relativeVelocity{0};
    // What the solver applied to this side in that step, N·s (zero on exit).
    Vec3 impulse{0};

    static constexpr std::size_t kMaxContacts = 4;
    std::array<ContactPoint, kMaxContacts> contacts{};
    std::size_t contactCount = 0;  // 0 on exit
};

}  // namespace hound
