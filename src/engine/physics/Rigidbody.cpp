/*
 * Holds what the game sets on a body and passes it to the physics world by three routes. Settings
 * are stored and reported through changed(), to be taken again at the next step. Moves, pushes,
 * wakes and sleeps gather in pending_ and are reported through asked(). Velocities go straight
 * into Bullet's body when there is one, and otherwise wait in velocity_ and angularVelocity_. The
 * Physics system is told only while record_ is set, so a body outside the world just keeps the
 * values.
 */
#include "engine/physics/Rigidbody.h"

#include <array>
#include <bit>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Field.h"

namespace hound {

namespace {

// Names in scene data: one per axis, and the three groups on reading.
constexpr std::array<std::string_view, 10> kConstraintNames = {
    "FreezePositionX", "FreezePositionY", "FreezePositionZ", "FreezeRotationX", "FreezeRotationY",
    "FreezeRotationZ", "FreezePosition",  "FreezeRotation",  "FreezeAll",       "None"};
// Runs parallel to the names above. The first six are single axes; the groups are their sums,
// 2+4+8 = 14 for position, 16+32+64 = 112 for rotation and 126 for both.
constexpr std::array<unsigned, 10> kConstraintBits = {1u << 1, 1u << 2, 1u << 3, 1u << 4, 1u << 5, 1u << 6,
                                                      14u,     112u,    126u,    0u};

// What the enum accessors of one list element get as their untyped pointer: the constraints being
// read or written, and the place in the list.
struct Element {
    RigidbodyConstraints* constraints;
    std::size_t index;
};

unsigned bitsOf(const void* p) { return static_cast<unsigned>(*static_cast<const RigidbodyConstraints*>(p)); }

// The index of the name of the n-th axis set in `bits`.
int nthAxis(unsigned bits, std::size_t n) {
    // Only the six single axes are searched, so groups are written out axis by axis. Bits 36
    // (4+32) give index 1, FreezePositionY, for n = 0 and index 4, FreezeRotationY, for n = 1; n =
    // 2 gives -1.
    for (int axis = 0; axis < 6; ++axis)
        if (bits & kConstraintBits[static_cast<std::size_t>(axis)]) {
            if (n == 0) return axis;
            --n;
        }
    return -1;
}

void constraintsField(FieldVisitor& v, const char* name, RigidbodyConstraints& c) {
    v.visit(name, ListField{
                      &c,
                      [](const void* p) { return static_cast<std::size_t>(std::popcount(bitsOf(p))); },
                      // Reading a list replaces all constraints; each name adds its axes.
                      [](void* p, std::size_t) { *static_cast<RigidbodyConstraints*>(p) = RigidbodyConstraints::None; },
                      [](void* p, std::size_t i, FieldVisitor& element) {
                          // Lives on the stack, so the pointer handed to the visitor is good only
                          // during this visit.
                          Element e{static_cast<RigidbodyConstraints*>(p), i};
                          element.visit("", EnumField{kConstraintNames,
                                                      [](const void* q) {
                                                          const auto* el = static_cast<const Element*>(q);
                                                          return nthAxis(static_cast<unsigned>(*el->constraints),
                                                                         el->index);
                                                      },
                                                      [](void* q, int name) {
                                                          RigidbodyConstraints& rc = *static_cast<Element*>(q)->constraints;
                                                          // Adds to what earlier names set, so a group and one
                                                          // of its axes may both be listed, and "None" adds
                                                          // nothing.
                                                          rc = rc | static_cast<RigidbodyConstraints>(
                                                                        kConstraintBits[static_cast<std::size_t>(name)]);
                                                      },
                                                      &e});
                      }});
}

}  // namespace

void Rigidbody::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("mass", mass_);
    v("drag", drag_);
    v("angularDrag", angularDrag_);
    v("useGravity", useGravity_);
    v("isKinematic", isKinematic_);
    constraintsField(v, "constraints", constraints_);
    v("sleepThreshold", sleepThreshold_);
    // Read from Bullet's body and, on a write, given back to it in onFieldsSet.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    v("velocity", velocity_);
    v("angularVelocity", angularVelocity_);
}

std::optional<FieldError> Rigidbody::checkFields() const {
    // The checks here are negated comparisons, so NaN fails them too.
    if (!(mass_ > 0)) return FieldError{"mass", "must be above 0 kg"};
    if (!(drag_ >= 0 && drag_ <= 1)) return FieldError{"drag", "must be 0..1 (the fraction of speed lost per second)"};
    if (!(angularDrag_ >= 0 && angularDrag_ <= 1))
        return FieldError{"angularDrag", "must be 0..1 (the fraction of turning speed lost per second)"};
    if (!(sleepThreshold_ >= 0)) return FieldError{"sleepThreshold", "must be 0 (never sleeps) or more m/s"};
    return std::nullopt;
}

void Rigidbody::changed() {
    if (record_) engine().system<Physics>().changed(*this);
}

void Rigidbody::asked() {
    // Marked even when the body is not in the physics world, so the request stays noted in
    // pending_.
    anyPending_ = true;
    if (record_) engine().system<Physics>().asked(*this);
}

// A setting written with the value it has is no change: the body is not set up again.
template <class T>
void Rigidbody::set(T& setting, T value) {
    if (setting == value) return;
    setting = value;
    changed();
}

void Rigidbody::setMass(float kg) { set(mass_, kg); }
void Rigidbody::setDrag(float drag) { set(drag_, drag); }
void Rigidbody::setAngularDrag(float drag) { set(angularDrag_, drag); }
void Rigidbody::setUseGravity(bool on) { set(useGravity_, on); }
void Rigidbody::setIsKinematic(bool on) { set(isKinematic_, on); }
void Rigidbody::setConstraints(RigidbodyConstraints c) { set(constraints_, c); }
void Rigidbody::setSleepThreshold(float metresPerSecond) { set(sleepThreshold_, metresPerSecond); }

void Rigidbody::onLayerChanged() { changed(); }
// The visitor wrote straight into the members, past the setters, so the change is reported here
// without comparing. The velocities then go through their setters, which leave a body alone, and
// asleep, when its velocity is the same as before.
void Rigidbody::onFieldsSet() {
    changed();
    setVelocity(velocity_);
    setAngularVelocity(angularVelocity_);
}

Vec3 Rigidbody::velocity() const { return body_ ? physics::vec(body_->getLinearVelocity()) : velocity_; }
Vec3 Rigidbody::angularVelocity() const {
    return body_ ? physics::vec(body_->getAngularVelocity()) * kRad2Deg : angularVelocity_;
}

// Into Bullet at once, so that a step reads no velocity of a body the game did not
// touch. The axes frozen are the ones set now, as the next step will take them.
void Rigidbody::setVelocity(Vec3 metresPerSecond) {
    if (!body_) {
        velocity_ = metresPerSecond;
        return;
    }
    // Without this, writing back an unchanged velocity would wake a sleeping body.
    if (metresPerSecond == velocity()) return;
    const auto frozen = static_cast<unsigned>(constraints_);
    // The factor cancels the frozen axes: with FreezePositionY set, (3, 5, 0) reaches Bullet as
    // (3, 0, 0).
    body_->setLinearVelocity(physics::bt(metresPerSecond) * physics::linearFactor(frozen));
    if (!isKinematic_) body_->activate(true);
}

void Rigidbody::setAngularVelocity(Vec3 degreesPerSecond) {
    if (!body_) {
        angularVelocity_ = degreesPerSecond;
        return;
    }
    if (degreesPerSecond == angularVelocity()) return;
    const auto frozen = static_cast<unsigned>(constraints_);
    // The game's side is in degrees and Bullet's in radians, so 180 becomes about 3.14 here, and
    // angularVelocity() converts back.
    body_->setAngularVelocity(physics::bt(degreesPerSecond * kDeg2Rad) * physics::angularFactor(frozen));
    if (!isKinematic_) body_->activate(true);
}

// Reading the pending target first is what lets repeated moves build on one another: from x = 0,
// two calls of MovePosition(position() + 1 along x) before a step ask for x = 2.
Vec3 Rigidbody::position() const { return pending_.position.value_or(transform().position()); }
Quat Rigidbody::rotation() const { return pending_.rotation.value_or(transform().rotation()); }

void Rigidbody::MovePosition(Vec3 p) {
    pending_.position = p;
    // Notes whether the move came from within a fixed step, which decides how it is spread over
    // steps. The count goes back to 0 because a new target replaces the old one and its progress.
    pending_.movedInStep = engine().time.inFixedStep();
    pending_.stepsToPosition = 0;
    asked();
}
void Rigidbody::MoveRotation(Quat q) {
    pending_.rotation = q;
    asked();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // The step reads the sums below only when this flag is set, so a push added without it would
    // be passed over.
    pending_.pushed = true;
    asked();
    switch (mode) {
        case ForceMode::Force: pending_.force += force; break;
        // Turned into a force with the mass at the time of the call: 3 m/s² on 2 kg adds 6 N, and
        // a later setMass does not alter it.
        case ForceMode::Acceleration: pending_.force += force * mass_; break;
        case ForceMode::Impulse: pending_.impulse += force; break;
        case ForceMode::VelocityChange: pending_.velocityChange += force; break;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    pending_.pushed = true;
    asked();
    switch (mode) {
        case ForceMode::Force: pending_.torque += torque; break;
        // Kept in a sum of its own, in degrees, rather than turned into a torque here as AddForce
        // does with mass.
        case ForceMode::Acceleration: pending_.angularAcceleration += torque; break;
        case ForceMode::Impulse: pending_.angularImpulse += torque; break;
        case ForceMode::VelocityChange: pending_.angularVelocityChange += torque; break;
    }
}

bool Rigidbody::freezeRotation() const {
    // True only when all three rotation axes are frozen; one or two of them give false.
    return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::setFreezeRotation(bool on) {
    // Switching off clears all three rotation axes, including ones frozen singly, and leaves the
    // position axes as they are.
    setConstraints(on ? constraints_ | RigidbodyConstraints::FreezeRotation
                      : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

bool Rigidbody::IsSleeping() const {
    // A body that is kinematic, not yet built or out of the world counts as awake.
    return record_ && record_->body && record_->inWorld && !isKinematic_ && !record_->body->isActive();
}

void Rigidbody::WakeUp() {
    // WakeUp and Sleep clear each other's flag, so the last call before the step wins.
    pending_.wake = true;
    pending_.sleep = false;
    asked();
}

void Rigidbody::Sleep() {
    pending_.sleep = true;
    pending_.wake = false;
    asked();
}

void Rigidbody::OnEnable() { engine().system<Physics>().add(*this); }
void Rigidbody::OnDisable() {
    // Without a record there is nothing to take out of the physics world.
    if (record_) engine().system<Physics>().remove(*this);
}

}  // namespace hound
