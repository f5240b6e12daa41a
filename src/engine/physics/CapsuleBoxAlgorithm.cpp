#include "engine/physics/CapsuleBoxAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

// The shortest way out of the box of half extents `h` about the origin for a segment
// from `a` to `b` that runs into it. The box swept along the segment is a polyhedron
// whose faces face along the box's axes, or at right angles to the segment and to
// one of them (an edge of the box across the segment); the way out is through the
// nearest of those faces.
struct WayOut {
    float apart = -std::numeric_limits<float>::infinity();  // metres along `normal`, negative
    btVector3 normal{0, 0, 0};  // unit, out of the box
    int edge = -1;              // the box's edge across the segment (along this axis), or -1: a face
};

WayOut shortestWayOut(const btVector3& a, const btVector3& b, const btVector3& h) {
    WayOut best;
    auto tryAxis = [&](btVector3 n, int edge) {
        if (n.length2() < 1e-8f) return;  // the segment runs along this axis of the box
        n.normalize();
        float extent = std::fabs(n.x()) * h.x() + std::fabs(n.y()) * h.y() + std::fabs(n.z()) * h.z();
        float lo = std::min(a.dot(n), b.dot(n)), hi = std::max(a.dot(n), b.dot(n));
        if (lo - extent > best.apart) best = {lo - extent, n, edge};
        if (-hi - extent > best.apart) best = {-hi - extent, -n, edge};
    };
    btVector3 along = b - a;
    for (int i = 0; i < 3; ++i) {
        btVector3 e(0, 0, 0);
        e[i] = 1;
        tryAxis(e, -1);
        tryAxis(along.cross(e), i);
    }
    return best;
}

// The point of the segment from `a` to `b` nearest the line through `c` along axis `i`.
btVector3 nearestToEdge(const btVector3& a, const btVector3& b, const btVector3& c, int i) {
    btVector3 d = b - a, w = a - c;
    float across = d.length2() - d[i] * d[i];  // the segment is never along the edge here
    float t = (d[i] * w[i] - d.dot(w)) / across;
    return a + d * std::clamp(t, 0.0f, 1.0f);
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

    // A contact `depth` metres apart (negative: overlapping) at `onBox` on the box's
    // surface, with the unit normal `n` out of the box toward the capsule; in the box's frame.
    auto add = [&](const btVector3& onBox, const btVector3& n, float depth) {
        btVector3 normal = boxWorld.getBasis() * n;
        btVector3 point = boxWorld(onBox);
        // Bullet wants the normal on body 1 and the point on body 1.
        if (!boxFirst_) result->addContactPoint(normal, point, depth);
        else result->addContactPoint(-normal, point + normal * depth, depth);
    };
    auto contact = [&](float t) {
        btVector3 p = a + (b - a) * t, n;
        float apart = signedDistance(p, h, n);
        if (apart - radius <= reach) add(p - n * apart, n, apart - radius);
    };
    if (along(deepest) < 0) {
        // The segment itself runs into the box (a fall too fast, or a body placed in
        // a wall): the nearest face of its deepest point may be far from the shortest
        // way out, which the separating faces give.
        WayOut out = shortestWayOut(a, b, h);
        const btVector3& n = out.normal;
        if (out.edge >= 0) {
            // Across an edge of the box: where the segment passes nearest to it.
            btVector3 corner;
            for (int i = 0; i < 3; ++i) corner[i] = n[i] < 0 ? -h[i] : h[i];
            corner[out.edge] = 0;
            btVector3 p = nearestToEdge(a, b, corner, out.edge);
            add(p - n * out.apart, n, out.apart - radius);
        } else {
            // Through a face: from the deepest end, and from the other one too when it
            // is nearly as deep (a capsule sunk lying down stands on both).
            float extent = out.apart - std::min(a.dot(n), b.dot(n));
            for (const btVector3* end : {&a, &b}) {
                float apart = end->dot(n) + extent;
                if (apart - out.apart > reach) continue;
                btVector3 onBox = *end - n * apart;
                onBox.setMax(-h);
                onBox.setMin(h);
                add(onBox, n, apart - radius);
            }
        }
    } else {
        // The manifold takes a new point in place of a kept one close to it, so the
        // deepest goes in last: an end near it must not stand in for it.
        if (deepest > 0.05f) contact(0);
        if (deepest < 0.95f) contact(1);
        contact(deepest);
    }
    if (ownsManifold_) result->refreshContactPoints();
}

void CapsuleBoxAlgorithm::registerOn(btCollisionDispatcher& dispatcher, CreateFunc& capsuleBox, CreateFunc& boxCapsule) {
    boxCapsule.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (memory) CapsuleBoxAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace hound::physics
