/*
 * Finds where a ray first meets a sphere, box or capsule by solving for the distance directly.
 * enterShape carries the ray into the shape's own space, picks a solver by shape type and turns
 * the resulting normal back to world space. The object's transform only rotates and shifts, so the
 * distance needs no conversion.
 */
#include "engine/physics/ShapeRays.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace hound::physics {

namespace {

// In the shape's own space: where a ray from `p` along unit `d` enters, as in
// enterShape, with the outward normal at the entry into `n`.
float enterSphere(const btVector3& p, const btVector3& d, float r, btVector3& n) {
    // With d of unit length the hits solve t² + 2bt + c = 0; c ≤ 0 means p is inside, b > 0 that
    // the ray heads away. For p = (-5, 0, 0), d = (1, 0, 0), r = 1: b = -5, c = 24, disc = 1, t =
    // 4.
    float b = p.dot(d), c = p.dot(p) - r * r;
    if (c <= 0) return -1;
    float disc = b * b - c;
    if (disc < 0 || b > 0) return -1;
    float t = -b - std::sqrt(disc);
    n = (p + d * t) / r;
    return t;
}

float enterBox(const btVector3& p, const btVector3& d, const btVector3& h, btVector3& n) {
    // Each axis limits t to the stretch between its two faces; the ray is in the box from the
    // latest enter to the earliest exit, if that order holds.
    float enter = -1e30f, exit = 1e30f;
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(p[i]) > h[i]) inside = false;
        // Parallel to these faces, so dividing by d[i] is no use: the ray either misses or is not
        // limited by this axis.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(p[i]) > h[i]) return -1;
            continue;
        }
        float t0 = (-h[i] - p[i]) / d[i], t1 = (h[i] - p[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
    }
    if (inside || axis < 0 || enter > exit || enter < 0) return -1;
    n.setValue(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return enter;
}

float enterCapsule(const btVector3& p, const btVector3& d, int up, float half, float r, btVector3& n) {
    // Inside: nearer than the radius to the axis segment.
    btVector3 onAxis(0, 0, 0);
    onAxis[up] = std::clamp(p[up], -half, half);
    if ((p - onAxis).length2() <= r * r) return -1;
    float best = -1;
    // The side: the cylinder about the axis, between the two caps.
    btVector3 pp = p, dd = d;
    pp[up] = 0;
    dd[up] = 0;
    float a = dd.length2();
    if (a > 1e-12f) {
        float b = pp.dot(dd), c = pp.length2() - r * r, disc = b * b - a * c;
        if (disc >= 0) {
            // dd has lost its axis part and is no longer of unit length, hence a; t still counts
            // distance along d.
            float t = (-b - std::sqrt(disc)) / a;
            float along = p[up] + d[up] * t;
            if (t >= 0 && along >= -half && along <= half) {
                best = t;
                n = (pp + dd * t) / r;
            }
        }
    }
    // The caps.
    for (float end : {-half, half}) {
        // Whole spheres will do for the caps: a ray reaching a sphere's inner half has already
        // entered the capsule elsewhere, at a smaller t.
        btVector3 centre(0, 0, 0), cn;
        centre[up] = end;
        float t = enterSphere(p - centre, d, r, cn);
        if (t >= 0 && (best < 0 || t < best)) {
            best = t;
            n = cn;
        }
    }
    return best;
}

}  // namespace

float enterShape(const btCollisionObject& object, const btVector3& origin, const btVector3& dir, btVector3& normal) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& world = object.getWorldTransform();
    btVector3 p = world.invXform(origin), d = world.getBasis().transpose() * dir, n;
    float t = -1;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: t = enterSphere(p, d, static_cast<const btSphereShape*>(shape)->getRadius(), n); break;
        case BOX_SHAPE_PROXYTYPE:
            t = enterBox(p, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), n);
            break;
        // Whatever is neither sphere nor box is cast to a capsule, so hasExactRay must hold for
        // the shape beforehand.
        default: {
            const auto* c = static_cast<const btCapsuleShape*>(shape);
            t = enterCapsule(p, d, c->getUpAxis(), c->getHalfHeight(), c->getRadius(), n);
        }
    }
    if (t >= 0) normal = world.getBasis() * n;
    return t;
}

}  // namespace hound::physics
