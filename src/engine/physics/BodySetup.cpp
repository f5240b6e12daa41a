// Body configuration: a body's compound of its colliders, its centre of mass, its
// mass, damping, constraints and motion, as the game's settings give them.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hound::physics {

btVector3 linearFactor(unsigned c) {
    auto free = [c](RigidbodyConstraints axis) { return (c & static_cast<unsigned>(axis)) ? 0.0f : 1.0f; };
    return {free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
            free(RigidbodyConstraints::FreezePositionZ)};
}
btVector3 angularFactor(unsigned c) {
    auto free = [c](RigidbodyConstraints axis) { return (c & static_cast<unsigned>(axis)) ? 0.0f : 1.0f; };
    return {free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
            free(RigidbodyConstraints::FreezeRotationZ)};
}

bool turns(unsigned c) {
    const auto all = static_cast<unsigned>(RigidbodyConstraints::FreezeRotation);
    return (c & all) != all;
}

btTransform PhysicsWorld::bodyFrame(const BodyRecord& b) const {
    const Transform& t = b.component->transform();
    Quat r = t.rotation();
    return btTransform(bt(r), bt(t.position() + r * b.centerOfMass));
}

void PhysicsWorld::rebuildBody(BodyRecord& b) {
    b.dirty = false;
    removeFromWorld(b);
    Rigidbody& rb = *b.component;
    const Transform& t = rb.transform();
    btTransform object(bt(t.rotation()), bt(t.position()));
    btTransform toObject = object.inverse();

    // Parts in the object's frame, then the centre of mass among them, weighed by volume.
    btVector3 com(0, 0, 0);
    float volume = 0;
    for (ColliderRecord* c : b.solids) {
        bool own = &c->component->gameObject() == &rb.gameObject();
        c->local = own ? c->shape.offset : toObject * shapeWorldPose(*c);
        float w = std::max(c->shape.volume, 1e-9f);
        com += c->local.getOrigin() * w;
        volume += w;
    }
    if (b.solids.size() == 1) com = b.solids[0]->local.getOrigin();
    else if (volume > 0) com /= volume;
    b.centerOfMass = vec(com);

    btCollisionShape* shape = &b.empty;
    b.compound.reset();
    b.usesCompound = false;
    if (b.solids.size() == 1 && std::fabs(b.solids[0]->local.getRotation().w()) > 1 - 1e-6f) {
        shape = b.solids[0]->shape.shape.get();
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (ColliderRecord* c : b.solids) {
            btTransform child = c->local;
            child.setOrigin(child.getOrigin() - com);
            b.compound->addChildShape(child, c->shape.shape.get());
        }
        shape = b.compound.get();
        b.usesCompound = true;
    }

    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
        b.body->setLinearVelocity(bt(rb.velocity_));
        b.body->setAngularVelocity(bt(rb.angularVelocity_ * kDeg2Rad));
        rb.body_ = b.body.get();
    } else {
        b.body->setCollisionShape(shape);
    }
    int flags = b.body->getCollisionFlags();
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    if (!b.solids.empty()) {
        b.body->setFriction(b.solids[0]->component->friction());
        b.body->setRestitution(b.solids[0]->component->bounciness());
    }
    // A body that moves more than an eighth of its thickness in one step is swept (with
    // a sphere about as thick as it) so that it neither tunnels through thin things nor
    // sinks deep into what it lands on.
    if (!b.solids.empty()) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        float thin = std::min({half.x(), half.y(), half.z()});
        b.body->setCcdMotionThreshold(thin * 0.25f);
        b.body->setCcdSweptSphereRadius(thin * 0.9f);
    }
    btTransform frame = bodyFrame(b);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    b.applied.layer = -1;  // configure from scratch
    configureBody(b);
    addToWorld(b);
}

// Gives the body the game's settings; it must be out of the world.
void PhysicsWorld::configureBody(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    BodyRecord::Applied& a = b.applied;
    b.rotationHeld = false;
    a.mass = rb.mass();
    a.drag = rb.drag();
    a.angularDrag = rb.angularDrag();
    a.sleepThreshold = rb.sleepThreshold();
    b.kinematic = rb.isKinematic();
    b.gravity = rb.useGravity();
    a.constraints = static_cast<unsigned>(rb.constraints());
    a.layer = rb.gameObject().layer();
    a.gravityVector = gravity_;
    b.tag.layer = a.layer;
    b.tag.layerBits = 1u << a.layer;
    for (const ColliderRecord* c : b.solids) b.tag.layerBits |= 1u << c->tag.layer;
    b.tag.motion = b.kinematic ? Motion::Kinematic : Motion::Dynamic;

    int flags = body.getCollisionFlags();
    // The mass decides Bullet's static flag, so it is given after the kinematic one.
    if (b.kinematic) {
        // Bullet's kinematic bodies are massless, moved by their transform each step.
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (b.solids.empty())
            inertia = btVector3(1, 1, 1) * (a.mass / 6);  // a 1 m cube of that mass
        else
            body.getCollisionShape()->calculateLocalInertia(a.mass, inertia);
        body.setMassProps(a.mass, inertia);
    }
    body.setFlags(b.gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.gravity && !b.kinematic ? bt(gravity_) : btVector3(0, 0, 0));
    body.setDamping(a.drag, a.angularDrag);
    body.setLinearFactor(linearFactor(a.constraints));
    body.setAngularFactor(angularFactor(a.constraints));
    // Bullet keeps the velocity it has along a newly frozen axis; a frozen axis has none.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    body.setSleepingThresholds(a.sleepThreshold, a.sleepThreshold);
    // A body that cannot turn has no gyroscopic torque to work out.
    body.setFlags(turns(a.constraints) ? body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                        : body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body.updateInertiaTensor();
}

bool PhysicsWorld::settingsDiffer(const BodyRecord& b) const {
    const Rigidbody& rb = *b.component;
    const BodyRecord::Applied& a = b.applied;
    return b.kinematic != rb.isKinematic() || a.layer != rb.gameObject().layer() || a.mass != rb.mass() ||
           a.drag != rb.drag() || a.angularDrag != rb.angularDrag() || b.gravity != rb.useGravity() ||
           a.constraints != static_cast<unsigned>(rb.constraints()) || a.sleepThreshold != rb.sleepThreshold() ||
           a.gravityVector != gravity_;
}

}  // namespace hound::physics
