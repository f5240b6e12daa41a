// What keeps bodies on their feet: contacts between bodies that touch only side to
// side, driven bodies that friction does not hold back, and terrain that nothing
// ends up under.
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace hound::physics {

namespace {

// The body that this collision object is, if it is one (not a static collider or a trigger).
const BodyRecord* bodyOf(const ObjectTag& t) { return t.collider ? nullptr : t.body; }

// Direction `v` with its part along `up` taken out, as a unit vector; zero when
// nothing is left.
btVector3 across(btVector3 v, const btVector3& up) {
    v -= up * v.dot(up);
    return v.length2() > 1e-8f ? v.normalized() : btVector3(0, 0, 0);
}

}  // namespace

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    btDispatcher& d = *getDispatcher();
    if (owner_.adjustsContacts())
        for (int i = 0; i < d.getNumManifolds(); ++i) owner_.adjustContacts(*d.getManifoldByIndexInternal(i));
    btDiscreteDynamicsWorld::solveConstraints(info);
}

bool PhysicsWorld::adjustsContacts() {
    bool side = std::any_of(sideContacts.begin(), sideContacts.end(), [](unsigned row) { return row != 0; });
    bool now = side || drivenThisStep_ > 0;
    // After a step that took friction away, the points it kept get theirs back once.
    bool adjust = now || contactsAdjusted_;
    contactsAdjusted_ = now;
    return adjust;
}

btVector3 PhysicsWorld::up() const {
    btVector3 g(gravity_.x, gravity_.y, gravity_.z);
    return g.length2() > 0 ? -g.normalized() : btVector3(0, 1, 0);
}

void PhysicsWorld::adjustContacts(btPersistentManifold& m) const {
    const btCollisionObject* objectA = m.getBody0();
    const btCollisionObject* objectB = m.getBody1();
    const ObjectTag& tagA = tagOf(objectA);
    const ObjectTag& tagB = tagOf(objectB);
    const BodyRecord* a = bodyOf(tagA);
    const BodyRecord* b = bodyOf(tagB);
    if ((!a && !b) || m.getNumContacts() == 0) return;
    const bool side = a && b && ((sideContacts[static_cast<std::size_t>(a->tag.layer)] >> b->tag.layer) & 1u);
    // Friction would hold one side-contact body up on another, and hold a driven
    // body back on the ground it is driven over (against other bodies it keeps it,
    // for their sake). Bullet gives a point its friction when it finds the point, so
    // points kept from an earlier step are given theirs again.
    const bool frictionless = side || (a && a->driven && tagB.motion == Motion::Static) ||
                              (b && b->driven && tagA.motion == Motion::Static);
    const btScalar friction = frictionless ? 0 : btManifoldResult::calculateCombinedFriction(objectA, objectB);
    const btScalar rolling = frictionless ? 0 : btManifoldResult::calculateCombinedRollingFriction(objectA, objectB);
    const btScalar spinning = frictionless ? 0 : btManifoldResult::calculateCombinedSpinningFriction(objectA, objectB);
    const btVector3 upward = up();
    for (int i = 0; i < m.getNumContacts(); ++i) {
        btManifoldPoint& p = m.getContactPoint(i);
        p.m_combinedFriction = friction;
        p.m_combinedRollingFriction = rolling;
        p.m_combinedSpinningFriction = spinning;
        if (!side) continue;
        // The push between them goes across gravity only; one straight above the
        // other is pushed off along the line between their centres.
        btVector3 n = across(p.m_normalWorldOnB, upward);
        if (n.isZero()) n = across(objectA->getWorldTransform().getOrigin() - objectB->getWorldTransform().getOrigin(), upward);
        if (n.isZero()) {
            btVector3 other;
            btPlaneSpace1(upward, n, other);
        }
        // The point on B follows, so that the depth stays the same along the new normal.
        p.m_normalWorldOnB = n;
        p.m_positionWorldOnB = p.m_positionWorldOnA - n * p.m_distance1;
        p.m_localPointB = objectB->getWorldTransform().invXform(p.m_positionWorldOnB);
    }
}

void PhysicsWorld::keepOnTerrain() {
    if (terrains_.empty()) return;
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        btRigidBody& body = *b.body;
        if (!b.inWorld || b.kinematic || b.solids.empty() || !body.isActive()) continue;
        btTransform pose = body.getWorldTransform();
        const btVector3 centre = pose.getOrigin();
        for (ColliderRecord* t : terrains_) {
            btCollisionObject& ground = *t->object;
            btVector3 lo, hi;
            ground.getCollisionShape()->getAabb(ground.getWorldTransform(), lo, hi);
            if (centre.x() < lo.x() || centre.x() > hi.x() || centre.z() < lo.z() || centre.z() > hi.z() ||
                centre.y() > hi.y())
                continue;
            // The surface straight above or below the body's centre.
            btTransform from(btQuaternion::getIdentity(), btVector3(centre.x(), hi.y() + 1, centre.z()));
            btTransform to(btQuaternion::getIdentity(), btVector3(centre.x(), std::min(lo.y(), centre.y()) - 1, centre.z()));
            btCollisionWorld::ClosestRayResultCallback hit(from.getOrigin(), to.getOrigin());
            btCollisionWorld::rayTestSingle(from, to, &ground, ground.getCollisionShape(), ground.getWorldTransform(), hit);
            if (!hit.hasHit() || centre.y() >= hit.m_hitPointWorld.y()) continue;
            // Its centre has gone under the surface, from where the ground would only
            // push it further down: it stands on the surface again, no longer falling.
            btVector3 bodyLo, bodyHi;
            body.getCollisionShape()->getAabb(pose, bodyLo, bodyHi);
            pose.getOrigin().setY(centre.y() + hit.m_hitPointWorld.y() - bodyLo.y());
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            btVector3 v = body.getLinearVelocity();
            if (v.y() < 0) v.setY(0);
            body.setLinearVelocity(v);
            world_->updateSingleAabb(&body);
            break;
        }
    }
}

}  // namespace hound::physics
