// The per-step sync: what the game changed goes into Bullet, Bullet steps once, and
// the outcome goes back to the fields and transforms.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hound::physics {

namespace {
template <class Record>
bool joinedBefore(const Record* a, const Record* b) {
    return a->joined < b->joined;
}
}  // namespace

// The colliders the game moved, in the order they joined: each is rebuilt when its
// scale changed, a part of a body when it moved within the body or left it, a
// static one when it came under a body; else a static one is placed anew.
void PhysicsWorld::settleMoves() {
    std::sort(movedColliders_.begin(), movedColliders_.end(), joinedBefore<ColliderRecord>);
    for (ColliderRecord* c : movedColliders_) settleMove(*c);
    movedColliders_.clear();
}

void PhysicsWorld::settleMove(ColliderRecord& c) {
    c.moved = false;
    if (c.dirty) return;
    Collider& comp = *c.component;
    Transform& t = comp.transform();
    bool ownsTransform = !c.body || &c.body->component->transform() != &t;
    bool changed = t.lossyScale() != c.builtScale;
    if (!changed && c.body && !c.object && ownsTransform) {
        // A part on a child object: has it moved within the body, or left it?
        btTransform local = btTransform(bt(c.body->component->transform().rotation()),
                                        bt(c.body->component->transform().position()))
                                .inverse() *
                            shapeWorldPose(c);
        changed = (local.getOrigin() - c.local.getOrigin()).length2() > 1e-12f ||
                  std::fabs(std::fabs(local.getRotation().dot(c.local.getRotation())) - 1) > 1e-6f ||
                  !t.IsChildOf(c.body->component->transform());
    }
    if (!changed && !c.body && ownsTransform) changed = bodyFor(comp) != nullptr;
    if (changed) {
        markDirty(c);
    } else if (c.object && !c.body) {
        c.object->setWorldTransform(shapeWorldPose(c));
        c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
        world_->updateSingleAabb(c.object.get());
        rays_.moved(c.tag);
    }
}

// The bodies the game changed, in the order they joined. Contacts want every body's
// velocity at the start of the step, so while something listens for them every
// body is looked at.
void PhysicsWorld::syncBodiesIn(float dt, std::uint32_t stepsLeft) {
    drivenThisStep_ = 0;
    takenBodies_.swap(listedBodies_);
    auto take = [&](BodyRecord& b) {
        b.listed = false;
        takeSettings(b);
        Vec3 targetVelocity = takeMove(b, dt, stepsLeft);
        takePushes(b, targetVelocity, dt);
        // A move that takes more steps goes on at the next.
        if (b.component->anyPending_) list(b);
    };
    if (engine().world.listensForContacts()) {
        for (auto& b : bodies_) take(*b);
    } else {
        std::sort(takenBodies_.begin(), takenBodies_.end(), joinedBefore<BodyRecord>);
        for (BodyRecord* b : takenBodies_) take(*b);
    }
    takenBodies_.clear();
    // Triggers that ride on bodies follow their transforms.
    for (ColliderRecord* c : riders_) {
        c->object->setWorldTransform(shapeWorldPose(*c));
        c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
        world_->updateSingleAabb(c->object.get());
    }
}

// Settings the game changed since the last step.
void PhysicsWorld::takeSettings(BodyRecord& b) {
    if (!b.configChanged) return;
    b.configChanged = false;
    if (!settingsDiffer(b)) return;
    Rigidbody& rb = *b.component;
    bool motionChanged = b.kinematic != rb.isKinematic() || b.applied.layer != rb.gameObject().layer();
    // A body let go keeps the velocity its last kinematic move gave it.
    removeFromWorld(b);
    configureBody(b);
    addToWorld(b);
    if (motionChanged)
        for (ColliderRecord* c : riders_)
            if (c->body == &b) c->tag.motion = b.tag.motion;
}

// Where the game put it: a move for the step, or its transform placed elsewhere.
// Returns a kinematic body's velocity for the move (m/s).
Vec3 PhysicsWorld::takeMove(BodyRecord& b, float dt, std::uint32_t stepsLeft) {
    Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    const Transform& t = *b.transform;
    Vec3 targetVelocity(0);
    Rigidbody::Pending& p = rb.pending_;
    if (rb.anyPending_ && (p.position || p.rotation)) {
        b.rotationHeld = false;
        Vec3 to = t.position();
        if (p.position) {
            // This step's share of the move: the rest of the way over the steps left for it.
            if (p.stepsToPosition == 0) p.stepsToPosition = p.movedInStep ? 1 : std::max(stepsLeft, 1u);
            to += (*p.position - to) / static_cast<float>(p.stepsToPosition);
        }
        Quat q = p.rotation ? glm::normalize(*p.rotation) : t.rotation();
        if (b.kinematic) {
            btTransform frame(bt(q), bt(to + q * b.centerOfMass));
            // Bullet derives the kinematic velocity from the last and the new pose.
            targetVelocity = (vec(frame.getOrigin()) - vec(body.getWorldTransform().getOrigin())) / dt;
            body.setWorldTransform(frame);
            b.movedByTarget = true;
        } else {
            // Turned at once; driven to its new place by the step itself (below), so
            // that what is in its way stops it instead of being entered.
            btTransform frame(bt(q), bt(t.position() + q * b.centerOfMass));
            body.setWorldTransform(frame);
            body.setInterpolationWorldTransform(frame);
            body.activate(true);
            b.driven = p.position.has_value();
            b.drive = to - t.position();
            if (b.driven) ++drivenThisStep_;
        }
        if (p.position && --p.stepsToPosition == 0) p.position.reset();
        p.rotation.reset();
    } else if (b.moved) {
        b.rotationHeld = false;
        btTransform frame = bodyFrame(b);
        body.setWorldTransform(frame);
        body.setInterpolationWorldTransform(frame);
        if (!b.kinematic) body.activate(true);
    }
    b.moved = false;
    return targetVelocity;
}

// The pushes the game asked for, then none pending.
void PhysicsWorld::takePushes(BodyRecord& b, Vec3 targetVelocity, float dt) {
    Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    Rigidbody::Pending& p = rb.pending_;
    if (b.kinematic) {
        b.stepVelocity = targetVelocity;
    } else {
        if (rb.anyPending_) takeAsked(b);
        if (b.driven) {
            // The move stands in for the body's own motion across gravity, which
            // would carry it on past where it was moved; along gravity it goes on
            // falling or resting. Drag does not shorten the move.
            btVector3 fall = up() * body.getLinearVelocity().dot(up());
            if (!b.gravity) fall.setZero();
            body.setLinearVelocity((bt(b.drive / dt) + fall) * body.getLinearFactor());
            body.setDamping(0, b.applied.angularDrag);
        }
        b.stepVelocity = vec(body.getLinearVelocity());
    }
    if (rb.anyPending_) {
        // What was asked for is carried out, but for a move that takes more steps.
        if (p.pushed) {
            p.force = p.impulse = p.velocityChange = Vec3(0);
            p.torque = p.angularImpulse = p.angularAcceleration = Vec3(0);
            p.angularVelocityChange = Vec3(0);
            p.pushed = false;
        }
        p.wake = p.sleep = false;
        rb.anyPending_ = p.position.has_value();
    }
}

// The pushes, the wake and the sleep that the game asked a dynamic body for.
void PhysicsWorld::takeAsked(BodyRecord& b) {
    Rigidbody::Pending& p = b.component->pending_;
    btRigidBody& body = *b.body;
    if (p.pushed) {
        if (p.velocityChange != Vec3(0) || p.impulse != Vec3(0)) {
            body.setLinearVelocity(body.getLinearVelocity() +
                                   (bt(p.velocityChange) + bt(p.impulse) / b.applied.mass) * body.getLinearFactor());
            body.activate(true);
        }
        if (p.angularVelocityChange != Vec3(0)) {
            body.setAngularVelocity(body.getAngularVelocity() +
                                    bt(p.angularVelocityChange * kDeg2Rad) * body.getAngularFactor());
            body.activate(true);
        }
        if (p.angularImpulse != Vec3(0)) {
            body.applyTorqueImpulse(bt(p.angularImpulse));
            body.activate(true);
        }
        if (p.force != Vec3(0)) {
            body.applyCentralForce(bt(p.force));
            body.activate(true);
        }
        if (p.torque != Vec3(0) || p.angularAcceleration != Vec3(0)) {
            btVector3 torque = bt(p.torque);
            if (p.angularAcceleration != Vec3(0))
                torque += body.getInvInertiaTensorWorld().inverse() * bt(p.angularAcceleration * kDeg2Rad);
            body.applyTorque(torque);
            body.activate(true);
        }
    }
    if (p.wake) body.activate(true);
    if (p.sleep && b.applied.sleepThreshold > 0) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::syncBodiesOut(float dt) {
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        btRigidBody& body = *b.body;
        if (b.driven) {
            b.driven = false;
            // Of what the step did to a driven body it keeps only its speed along
            // gravity: the move was the game's, not momentum.
            btVector3 own = body.getLinearVelocity() - bt(b.drive / dt) * body.getLinearFactor();
            body.setLinearVelocity(b.gravity ? up() * own.dot(up()) : btVector3(0, 0, 0));
            body.setDamping(b.applied.drag, b.applied.angularDrag);
        }
        if (!b.kinematic ? body.isActive() : b.movedByTarget) {
            b.movedByTarget = false;
            const btTransform& frame = body.getWorldTransform();
            // The step's own outcome is no move of the game's.
            if (b.rotationHeld) {
                b.transform->setPositionByWatcher(vec(frame.getOrigin()));
                continue;
            }
            Quat q = quat(frame.getRotation());
            b.transform->setPositionAndRotationByWatcher(vec(frame.getOrigin()) - q * b.centerOfMass, q);
            b.rotationHeld = !b.kinematic && !turns(b.applied.constraints) && b.centerOfMass == Vec3(0) &&
                             !b.transform->parent();
        }
    }
}

void PhysicsWorld::step(float dt, std::uint32_t stepsLeft) {
    flush();
    settleMoves();
    flush();
    syncBodiesIn(dt, stepsLeft);
    // Exactly one step of dt: with no substeps Bullet takes the time as it is given.
    world_->stepSimulation(dt, 0, dt);
    ++steps;
    keepOnTerrain();
    rays_.staleMoving();
    syncBodiesOut(dt);
    collectContacts();
}

void PhysicsWorld::syncTransforms() {
    flush();
    settleMoves();
    flush();
    // Those moved stay listed for the next step, which takes the rest of what they
    // were given.
    std::sort(listedBodies_.begin(), listedBodies_.end(), joinedBefore<BodyRecord>);
    bool moved = !riders_.empty();
    for (BodyRecord* b : listedBodies_) {
        if (!b->moved) continue;
        b->moved = false;
        b->rotationHeld = false;
        moved = true;
        btTransform frame = bodyFrame(*b);
        b->body->setWorldTransform(frame);
        b->body->setInterpolationWorldTransform(frame);
        world_->updateSingleAabb(b->body.get());
    }
    for (ColliderRecord* c : riders_) {
        c->object->setWorldTransform(shapeWorldPose(*c));
        world_->updateSingleAabb(c->object.get());
    }
    // Rays see the bodies where they were put.
    if (moved) rays_.staleMoving();
}

}  // namespace hound::physics
