// Our capsule-box contacts against Bullet's own convex algorithm, on seeded random
// boxes, capsules and poses: the depth, the normal and the point of the deepest
// contact. Bullet is given the box with no margin, so that both describe the same
// sharp-edged box (its default margin rounds the edges by 4 cm).
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/physics/CapsuleBoxAlgorithm.h"

namespace hound::test {
namespace {

// Uniform numbers from a fixed seed, the same on every run.
class Seeded {
public:
    explicit Seeded(unsigned seed) : engine_(seed) {}
    float operator()(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(engine_() / 4294967296.0); }
    btQuaternion rotation() { return btQuaternion((*this)(-1, 1), (*this)(-1, 1), (*this)(-1, 1), (*this)(-1, 1)).normalized(); }

private:
    std::mt19937 engine_;
};

// The deepest point of a pair's manifold, as the capsule sees it: the normal points
// out of the box toward the capsule, the point lies on the box.
struct Deepest {
    bool found = false;
    float depth = 0;  // metres apart, negative when overlapping
    btVector3 normal{0, 0, 0};
    btVector3 onBox{0, 0, 0};
};

Deepest collide(btCollisionDispatcher& dispatcher, btCollisionObject& capsule, btCollisionObject& box, bool boxFirst) {
    btCollisionObject& first = boxFirst ? box : capsule;
    btCollisionObject& second = boxFirst ? capsule : box;
    btCollisionObjectWrapper w0(nullptr, first.getCollisionShape(), &first, first.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, second.getCollisionShape(), &second, second.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&w0, &w1);
    btDispatcherInfo info;
    algorithm->processCollision(&w0, &w1, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    Deepest d;
    for (int m = 0; m < manifolds.size(); ++m) {
        const btPersistentManifold& manifold = *manifolds[m];
        bool capsuleIsA = manifold.getBody0() == &capsule;
        for (int i = 0; i < manifold.getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold.getContactPoint(i);
            if (d.found && p.getDistance() >= d.depth) continue;
            d = {true, p.getDistance(), capsuleIsA ? p.m_normalWorldOnB : -p.m_normalWorldOnB,
                 capsuleIsA ? p.getPositionWorldOnB() : p.getPositionWorldOnA()};
        }
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return d;
}

float degreesBetween(const btVector3& a, const btVector3& b) {
    return std::acos(std::clamp(a.dot(b), -1.0f, 1.0f)) * 57.29578f;
}

// A capsule `gapBelowRadius` × its radius from touching a random point of a random
// box's surface (negative: into it), turned any way, with its axis along X, Y or Z.
struct Pose {
    btBoxShape box;
    std::unique_ptr<btCapsuleShape> capsule;
    btCollisionObject boxObject, capsuleObject;
    btVector3 ends[2];  // of the capsule's segment, world

    Pose(Seeded& random, int axis, float gapLo, float gapHi)
        : box(btVector3(random(0.05f, 3), random(0.05f, 3), random(0.05f, 3))) {
        float radius = random(0.1f, 1), half = random(0.05f, 1.5f);
        if (axis == 0) capsule = std::make_unique<btCapsuleShapeX>(radius, 2 * half);
        else if (axis == 1) capsule = std::make_unique<btCapsuleShape>(radius, 2 * half);
        else capsule = std::make_unique<btCapsuleShapeZ>(radius, 2 * half);
        boxObject.setCollisionShape(&box);
        capsuleObject.setCollisionShape(capsule.get());
        btTransform boxPose(random.rotation(), btVector3(random(-3, 3), random(-3, 3), random(-3, 3)));
        boxObject.setWorldTransform(boxPose);

        btVector3 h = box.getHalfExtentsWithMargin();
        int face = static_cast<int>(random(0, 3)) % 3;
        float side = random(0, 1) < 0.5f ? -1.0f : 1.0f;
        btVector3 onFace(random(-1, 1) * h.x(), random(-1, 1) * h.y(), random(-1, 1) * h.z()), out(0, 0, 0);
        onFace[face] = side * h[face];
        out[face] = side;
        btQuaternion turn = random.rotation();
        btVector3 axisInBox(0, 0, 0);
        axisInBox[axis] = half;
        axisInBox = boxPose.getBasis().transpose() * quatRotate(turn, axisInBox);
        float gap = random(gapLo, gapHi) * radius;
        btVector3 centre = onFace + out * (radius + gap + std::fabs(axisInBox[face]));
        capsuleObject.setWorldTransform(btTransform(turn, boxPose(centre)));
        for (int e = 0; e < 2; ++e) ends[e] = boxPose(centre + axisInBox * (e ? 1.0f : -1.0f));
    }
    // Whether the segment itself runs into the box (Bullet answers with EPA then).
    bool segmentInside() const {
        btVector3 h = box.getHalfExtentsWithMargin();
        const btTransform& toBox = boxObject.getWorldTransform();
        btVector3 a = toBox.invXform(ends[0]), b = toBox.invXform(ends[1]);
        // Clip the segment to the slabs of the box: anything left is inside it.
        float enter = 0, leave = 1;
        for (int i = 0; i < 3; ++i) {
            float d = b[i] - a[i];
            if (std::fabs(d) < 1e-9f) {
                if (std::fabs(a[i]) > h[i]) return false;
                continue;
            }
            float t0 = (-h[i] - a[i]) / d, t1 = (h[i] - a[i]) / d;
            enter = std::max(enter, std::min(t0, t1));
            leave = std::min(leave, std::max(t0, t1));
        }
        return enter <= leave;
    }
    // How far apart the manifold keeps points (Bullet's breaking threshold for the pair).
    float reach() const {
        return std::min(box.getContactBreakingThreshold(gContactBreakingThreshold),
                        capsule->getContactBreakingThreshold(gContactBreakingThreshold));
    }
    // Whether the two ends stand about as deep along `n`, so that any point between
    // them is as good a deepest point as another.
    bool lyingAlong(const btVector3& n) const { return std::fabs((ends[0] - ends[1]).dot(n)) < 0.02f; }
};

class CapsuleBox : public ::testing::Test {
protected:
    CapsuleBox() : bullet_(&configuration_), ours_(&configuration_) {
        physics::CapsuleBoxAlgorithm::registerOn(ours_, capsuleBox_, boxCapsule_);
    }
    // Ours with the box as it is in the game, Bullet's with the same box unrounded.
    Deepest ours(Pose& p, bool boxFirst) { return collide(ours_, p.capsuleObject, p.boxObject, boxFirst); }
    Deepest bullets(Pose& p, bool boxFirst) {
        float margin = p.box.getMargin();
        p.box.setMargin(0);
        Deepest d = collide(bullet_, p.capsuleObject, p.boxObject, boxFirst);
        p.box.setMargin(margin);
        return d;
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher bullet_, ours_;
    physics::CapsuleBoxAlgorithm::CreateFunc capsuleBox_, boxCapsule_;
};

// Touching or a little into the box, the segment outside it: every resting capsule.
// There Bullet measures the distance between the segment and the box exactly, and so
// must we: depth within 0.1 mm, normal within half a degree, the deepest point within
// 5 mm (our search along the segment stops at a few tenths of a millimetre of it).
// Given the box first, Bullet's convex algorithm puts the point it calls the
// capsule's on the box's face; its points are compared with the capsule first.
TEST_F(CapsuleBox, a_capsule_touching_a_box_has_the_contact_bullet_finds) {
    Seeded random(7);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        Pose pose(random, i % 3, -0.5f, 0.08f);
        if (pose.segmentInside()) continue;
        for (bool boxFirst : {false, true}) {
            Deepest expected = bullets(pose, boxFirst), got = ours(pose, boxFirst);
            if (expected.found != got.found) {
                // Only a contact at the edge of the manifold's reach may be one side's alone.
                float depth = expected.found ? expected.depth : got.depth;
                EXPECT_NEAR(depth, pose.reach(), 1e-4f) << "pose " << i << (boxFirst ? ", box first" : "");
                continue;
            }
            if (!expected.found) continue;
            ++compared;
            EXPECT_NEAR(got.depth, expected.depth, 1e-4f) << "pose " << i << (boxFirst ? ", box first" : "");
            EXPECT_LT(degreesBetween(got.normal, expected.normal), 0.5f) << "pose " << i;
            if (!boxFirst && !pose.lyingAlong(expected.normal)) {
                EXPECT_LT((got.onBox - expected.onBox).length(), 0.005f) << "pose " << i;
            }
        }
    }
    EXPECT_GT(compared, 4000);
}

// Sunk deeper than its radius, the segment itself inside the box (a fall too fast,
// a capsule placed in a wall). Bullet's EPA works inward from below the true depth
// and stops within about 0.3 mm of it, with the way out as loose as that allows
// where two ways out are nearly as short: we must be as deep or deeper by at most
// 1 mm, out the same way within 5 degrees, from a point within 3 cm.
TEST_F(CapsuleBox, a_capsule_sunk_into_a_box_is_pushed_out_the_shortest_way) {
    Seeded random(11);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        Pose pose(random, i % 3, -2.5f, -1.0f);
        if (!pose.segmentInside()) continue;
        for (bool boxFirst : {false, true}) {
            Deepest expected = bullets(pose, boxFirst), got = ours(pose, boxFirst);
            ASSERT_TRUE(expected.found && got.found) << "pose " << i;
            ++compared;
            EXPECT_LE(got.depth, expected.depth + 1e-5f) << "pose " << i << (boxFirst ? ", box first" : "");
            EXPECT_GE(got.depth, expected.depth - 1e-3f) << "pose " << i << (boxFirst ? ", box first" : "");
            EXPECT_LT(degreesBetween(got.normal, expected.normal), 5.0f) << "pose " << i;
            if (!boxFirst && !pose.lyingAlong(expected.normal)) {
                EXPECT_LT((got.onBox - expected.onBox).length(), 0.03f) << "pose " << i;
            }
        }
    }
    EXPECT_GT(compared, 2000);
}

}  // namespace
}  // namespace hound::test
