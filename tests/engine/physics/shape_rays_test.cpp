// Our exact rays at spheres, capsules and boxes against Bullet's own answers, on
// seeded random shapes, poses and rays: whether the ray enters, where, and the
// normal there.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/physics/ShapeRays.h"

namespace hound::test {
namespace {

class Seeded {
public:
    explicit Seeded(unsigned seed) : engine_(seed) {}
    float operator()(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(engine_() / 4294967296.0); }
    btVector3 vector(float lo, float hi) { return {(*this)(lo, hi), (*this)(lo, hi), (*this)(lo, hi)}; }
    btQuaternion rotation() { return btQuaternion((*this)(-1, 1), (*this)(-1, 1), (*this)(-1, 1), (*this)(-1, 1)).normalized(); }

private:
    std::mt19937 engine_;
};

struct Entry {
    bool hit = false;
    float distance = 0;  // metres from the ray's origin
    btVector3 normal{0, 0, 0};
};

struct Ray {
    btVector3 from, dir;
    float length;
};

// Ours, as the engine casts it: a ray that ends before the shape meets nothing.
Entry ours(const btCollisionObject& o, const Ray& r) {
    Entry e;
    float t = physics::enterShape(o, r.from, r.dir, e.normal);
    e.hit = t >= 0 && t <= r.length;
    e.distance = t;
    return e;
}

// A random shape of `kind` (0 sphere, 1 box, 2 capsule along X, Y or Z) somewhere in
// a 10 m cube, turned any way, and a ray at it: mostly from outside toward a point
// near it, some from in or near it any way, some of a length that falls short.
struct Target {
    std::unique_ptr<btConvexInternalShape> shape;
    btCollisionObject object;
    float size = 0;  // metres, about its reach from its centre
    float radius = 0, half = 0;  // sphere and capsule
    int axis = 1;                // capsule

    Target(Seeded& random, int kind, int capsuleAxis) : axis(capsuleAxis) {
        if (kind == 0) {
            radius = random(0.1f, 3);
            size = radius;
        } else if (kind == 1) {
            btVector3 h = random.vector(0.05f, 3);
            shape = std::make_unique<btBoxShape>(h);
            size = h.length();
        } else {
            // Bullet's cast loses its way on capsules much shorter than wide; the
            // game's are at least as long as wide.
            radius = random(0.1f, 2);
            half = random(0.1f, 3);
            size = radius + half;
        }
        if (kind != 1) shape = round(radius, kind == 0);
        object.setCollisionShape(shape.get());
        object.setWorldTransform(btTransform(random.rotation(), random.vector(-5, 5)));
    }
    std::unique_ptr<btConvexInternalShape> round(float r, bool sphere) const {
        if (sphere) return std::make_unique<btSphereShape>(r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, 2 * half);
        if (axis == 1) return std::make_unique<btCapsuleShape>(r, 2 * half);
        return std::make_unique<btCapsuleShapeZ>(r, 2 * half);
    }
    Ray ray(Seeded& random, int i) const {
        const btVector3& centre = object.getWorldTransform().getOrigin();
        Ray r;
        r.from = i % 10 == 0 ? centre + random.vector(-0.8f, 0.8f) * size
                             : centre + random.vector(-1, 1).normalized() * random(1.1f, 6) * size;
        r.dir = i % 10 == 0 ? random.vector(-1, 1).normalized()
                            : (centre + random.vector(-1, 1) * size * 0.8f - r.from).normalized();
        r.length = random(0.5f, 40);
        return r;
    }
};

// Bullet's convex cast of a ray, in its more precise GJK form (its default one is
// coarser); a hit at the origin is a ray that starts inside.
Entry bulletCast(btCollisionObject& o, const Ray& r) {
    btVector3 to = r.from + r.dir * r.length;
    btCollisionWorld::ClosestRayResultCallback cb(r.from, to);
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), r.from),
                                    btTransform(btQuaternion::getIdentity(), to), &o, o.getCollisionShape(),
                                    o.getWorldTransform(), cb);
    Entry e;
    e.hit = cb.hasHit() && cb.m_closestHitFraction > 0;
    e.distance = cb.m_closestHitFraction * r.length;
    e.normal = cb.m_hitNormalWorld.normalized();
    return e;
}

float degreesBetween(const btVector3& a, const btVector3& b) {
    return std::acos(std::clamp(a.dot(b), -1.0f, 1.0f)) * 57.29578f;
}

// Bullet's cast stops once it is within a millimetre of the surface, so: a ray may
// enter for one and not the other only where it passes within 2 mm of the surface
// (Bullet misses the shape made 2 mm thicker, or meets the one 2 mm thinner, the
// same way); the entries lie within 1.5 mm of each other across the surface (along
// the ray that is more, the more the ray grazes it); the normals within 3 degrees.
TEST(ShapeRays, a_ray_enters_a_sphere_or_a_capsule_where_bullets_cast_says) {
    Seeded random(2024);
    int compared = 0;
    for (int i = 0; i < 6000; ++i) {
        bool sphere = i % 2 == 0;
        Target target(random, sphere ? 0 : 2, i / 2 % 3);
        Ray ray = target.ray(random, i);
        Entry expected = bulletCast(target.object, ray), got = ours(target.object, ray);
        if (expected.hit != got.hit) {
            std::unique_ptr<btConvexInternalShape> other = target.round(target.radius + (got.hit ? -0.002f : 0.002f), sphere);
            btCollisionObject grazed;
            grazed.setCollisionShape(other.get());
            grazed.setWorldTransform(target.object.getWorldTransform());
            EXPECT_EQ(bulletCast(grazed, ray).hit, got.hit) << "ray " << i << ": not within 2 mm of the surface";
            continue;
        }
        if (!expected.hit) continue;
        ++compared;
        float across = std::fabs(expected.normal.dot(ray.dir));
        EXPECT_LT(std::fabs(got.distance - expected.distance) * across, 0.0015f) << "ray " << i;
        EXPECT_LT(degreesBetween(got.normal, expected.normal), 3.0f) << "ray " << i;
    }
    EXPECT_GT(compared, 3000);
}

// Bullet's convex cast meets a box rounded by its margin; its ray-box test (the one
// its bounding-volume trees use) meets the box itself, exactly, and so must we: hit
// or miss the same except within 0.1 mm of an edge, the entry within 0.1 mm, the
// same face.
TEST(ShapeRays, a_ray_enters_a_box_where_bullets_ray_box_test_says) {
    Seeded random(99);
    auto bullet = [](const btCollisionObject& o, const Ray& r, float grow) {
        const btTransform& pose = o.getWorldTransform();
        btVector3 h = static_cast<const btBoxShape*>(o.getCollisionShape())->getHalfExtentsWithMargin() +
                      btVector3(grow, grow, grow);
        btScalar fraction = 1;
        btVector3 normal(0, 0, 0);
        Entry e;
        btVector3 from = pose.invXform(r.from), to = pose.invXform(r.from + r.dir * r.length);
        bool inside = from.absolute().x() < h.x() && from.absolute().y() < h.y() && from.absolute().z() < h.z();
        e.hit = !inside && btRayAabb(from, to, -h, h, fraction, normal);
        e.distance = fraction * r.length;
        e.normal = pose.getBasis() * -normal;  // it gives the face's inward normal
        return e;
    };
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        Target target(random, 1, 0);
        Ray ray = target.ray(random, i);
        Entry expected = bullet(target.object, ray, 0), got = ours(target.object, ray);
        if (expected.hit != got.hit) {
            EXPECT_EQ(bullet(target.object, ray, got.hit ? -1e-4f : 1e-4f).hit, got.hit) << "ray " << i;
            continue;
        }
        if (!expected.hit) continue;
        ++compared;
        EXPECT_NEAR(got.distance, expected.distance, 1e-4f) << "ray " << i;
        EXPECT_LT(degreesBetween(got.normal, expected.normal), 0.1f) << "ray " << i;
    }
    EXPECT_GT(compared, 1200);
}

}  // namespace
}  // namespace hound::test
