#include "engine/physics/CapsuleBoxAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace hound::physics {

namespace {

// Signed distance from `p` to the box of half extents `h` about the origin (negative
// inside), with the unit normal of the nearest surface.
float signedDistance(const btVector3& p, const btVector3& h, btVector3& normal) {
    btVector3 q(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()), std::clamp(p.z(), -h.z(), h.z()));
    btVector3 out = p - q;
    float d2 = out.length2();
    if (d2 > 0) {
        float d = std::sqrt(d2);
        normal = out / d;
        return d;
    }
    // Inside: out through the nearest face.
    int axis = 0;
    float least = h.x() - std::fabs(p.x());
    for (int i = 1; i < 3; ++i)
        if (float room = h[i] - std::fabs(p[i]); room < least) {
            least = room;
            axis = i;
        }
    normal.setValue(0, 0, 0);
    normal[axis] = p[axis] < 0 ? -1.0f : 1.0f;
    return -least;
}

}  // namespace

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool boxFirst)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(ci.m_manifold), boxFirst_(boxFirst) {
    if (!manifold_ && m_dispatcher->needsCollision(body0->getCollisionObject(), body1->getCollisionObject())) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownsManifold_ = true;
    }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (ownsManifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (ownsManifold_) manifolds.push_back(manifold_);
}

// The capsule is a segment with a radius. The distance from the box to a point of
// the segment is convex along it, so its least is found by a golden-section search;
// the two ends are tried as well, which gives a capsule lying on a face two points
// to stand on. Each point within the manifold's reach becomes a contact.
void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    if (!manifold_) return;
    const btCollisionObjectWrapper* capsuleWrap = boxFirst_ ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = boxFirst_ ? body0 : body1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    result->setPersistentManifold(manifold_);

    const btTransform& boxWorld = boxWrap->getWorldTransform();
    btTransform toBox = boxWorld.inverse() * capsuleWrap->getWorldTransform();
    btVector3 axis(0, 0, 0);
    axis[capsule->getUpAxis()] = capsule->getHalfHeight();
    btVector3 a = toBox(-axis), b = toBox(axis);
    btVector3 h = box->getHalfExtentsWithMargin();
    float radius = capsule->getRadius();
    float reach = manifold_->getContactBreakingThreshold();

    auto along = [&](float t) {
        btVector3 n;
        return signedDistance(a + (b - a) * t, h, n);
    };
    // Where along the segment the capsule reaches deepest. Most often at an end (an
    // animal standing on the ground): the distance rises from it. Else a golden-section
    // search of [0, 1], to well under a millimetre on a 2 m capsule.
    constexpr float kStep = 1e-3f, kGolden = 0.618034f;
    float deepest;
    if (along(kStep) >= along(0)) {
        deepest = 0;
    } else if (along(1 - kStep) >= along(1)) {
        deepest = 1;
    } else {
        float lo = 0, hi = 1;
        float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
        float f1 = along(x1), f2 = along(x2);
        for (int i = 0; i < 20; ++i) {
            if (f1 < f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - kGolden * (hi - lo);
                f1 = along(x1);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + kGolden * (hi - lo);
                f2 = along(x2);
            }
        }
        deepest = (lo + hi) / 2;
    }

    auto contact = [&](float t) {
        btVector3 p = a + (b - a) * t, n;
        float depth = signedDistance(p, h, n) - radius;
        if (depth > reach) return;
        btVector3 normal = boxWorld.getBasis() * n;  // out of the box, toward the capsule
        btVector3 onBox = boxWorld(p - n * (depth + radius));
        // Bullet wants the normal on body 1 and the point on body 1.
        if (!boxFirst_) result->addContactPoint(normal, onBox, depth);
        else result->addContactPoint(-normal, onBox + normal * depth, depth);
    };
    contact(deepest);
    if (deepest > 0.05f) contact(0);
    if (deepest < 0.95f) contact(1);
    if (ownsManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (memory) CapsuleBoxAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace hound::physics
