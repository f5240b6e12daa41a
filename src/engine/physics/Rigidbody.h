#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/math.h"

class btRigidBody;

namespace hound {

namespace physics {
struct BodyRecord;
class PhysicsWorld;
}

// Axes a body may not move along or turn about, in world space. Scene data
// lists them: ["FreezePositionY", "FreezeRotation"]; [] is none.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<unsigned>(a) & static_cast<unsigned>(RigidbodyConstraints::FreezeAll));
}
constexpr bool any(RigidbodyConstraints c) { return static_cast<unsigned>(c) != 0; }

enum class ForceMode {
    Force,           // N, over the next step, mass matters
    Acceleration,    // m/s², over the next step, mass ignored
    Impulse,         // N·s, at once, mass matters
    VelocityChange,  // m/s, at once, mass ignored
};

// Rigid-body motion for its object and the colliders on it and its descendants.
//
// Its settings (mass, drag, kinematic...) take effect at the next step; setting
// one marks the body for it. The velocities are the body's state, Bullet's own
// while the body is in the physics world: they read as the last step left them or
// as the game set them since, and a velocity set now takes effect at the next
// step. Each physics step first takes what else the game changed (moves, forces, a
// moved transform), then steps, then writes the outcome back into the transform.
//
// Aligned to a cache line: what the physics and navigation steps read of every body
// lies on its second (the private fields declared first).
class alignas(64) Rigidbody final : public Behaviour {
    btRigidBody* body_ = nullptr;  // Bullet's, from when the physics world builds it until it leaves
    physics::BodyRecord* record_ = nullptr;  // the physics world's, while enabled and active
    bool isKinematic_ = false;
    bool anyPending_ = false;  // something waits in pending_ (a move, a push, a wake or a sleep)
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // The velocities while there is no Bullet body: until it is built, and after it
    // left the world.
    Vec3 velocity_{0}, angularVelocity_{0};

public:
    // In the physics world: enabled on an active object.
    bool simulated() const { return record_ != nullptr; }

    // The velocities now. Setting one that differs wakes the body; a frozen axis
    // keeps none; a kinematic body takes its velocity from its moves at each step.
    Vec3 velocity() const;  // m/s, world
    void setVelocity(Vec3 metresPerSecond);
    Vec3 angularVelocity() const;  // degrees per second about the world axes
    void setAngularVelocity(Vec3 degreesPerSecond);

    float mass() const { return mass_; }  // kg, > 0
    void setMass(float kg);
    // Fractions of linear and of angular speed lost per second, 0..1.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // Kinematic: moved only by its transform and MovePosition/MoveRotation, never by
    // forces or contacts; it still pushes dynamic bodies. Switchable at any time.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);
    bool freezeRotation() const;
    void setFreezeRotation(bool on);
    // Below this speed (m/s, and the same figure in rad/s of turning) for 2 s the body
    // sleeps until something touches it or the game moves it; 0: it never sleeps.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float metresPerSecond);

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;

    // The body's pose: where the moves not yet carried out take it, else its
    // object's world pose. So moves made frame after frame between two steps add up.
    Vec3 position() const;
    Quat rotation() const;
    // Moves the body to `p`: a move made in a step by the next step, one made in a
    // frame evenly over the steps of the next frame that has any, so that a body
    // moved once a frame keeps its pace whatever the frame rate. A kinematic body
    // moves there smoothly, pushing what is in its way with the velocity that
    // takes. A dynamic one is driven there: the move takes the place of its own
    // motion across gravity (no drift, no friction holding it back), it still falls
    // or rests along gravity, and what stands in its way stops it. To place a body
    // elsewhere at once, set its transform.
    void MovePosition(Vec3 p);
    // Turns the body to `q` at the next step (a dynamic body at once).
    void MoveRotation(Quat q);

    // Pushes applied during the next step, at the centre of mass; a kinematic body
    // ignores them. Torque in N·m (VelocityChange: degrees per second).
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;
    void onLayerChanged() override;
    void onFieldsSet() override;

private:
    friend class physics::PhysicsWorld;

    // The next step takes the settings again.
    void changed();
    // The next step takes what waits in pending_.
    void asked();
    template <class T>
    void set(T& setting, T value);

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    float sleepThreshold_ = 0.8f;

    // What the game asked for until the next step, looked at only when `anyPending_`
    // says something waits: the moves and flags first, the pushes (read only when
    // `pushed`) after them.
    struct Pending {
        std::optional<Vec3> position;
        bool movedInStep = false;
        // Any of the pushes below was asked for: most bodies get none in most steps,
        // and the step then looks at none of them.
        bool pushed = false;
        bool wake = false, sleep = false;
        std::uint32_t stepsToPosition = 0;  // counted down from the first step that carries the move out
        std::optional<Quat> rotation;
        Vec3 force{0};                  // N
        Vec3 impulse{0};                // N·s
        Vec3 velocityChange{0};         // m/s
        Vec3 torque{0};                 // N·m
        Vec3 angularImpulse{0};         // N·m·s
        Vec3 angularAcceleration{0};    // degrees per second², over the step
        Vec3 angularVelocityChange{0};  // degrees per second
    };
    Pending pending_;
};

}  // namespace hound
