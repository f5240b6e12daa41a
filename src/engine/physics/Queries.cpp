/*
 * Casts rays against the colliders of the physics world and turns what they meet into RaycastHit
 * values. The public calls pass through rayEnds, which normalises the direction and settles a
 * finite length, then castRay, which walks the ray index and feeds a RayCallback, and last toHit,
 * which turns fractions of the ray back into metres and points. A single cast keeps the nearest
 * hit in the callback; the list casts share rayHits_, which castAll clears, fills and sorts before
 * either overload copies from it.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeRays.h"

namespace hound::physics {

namespace {

// Gathers hits by collider: the nearest only, or the nearest of each collider into
// a list that the world keeps from one ray to the next.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    using Hit = RayHit;
    RayCallback(unsigned mask, std::vector<Hit>* all) : mask(mask), all(all) {}

    // Bullet calls this for each hit its own cast finds. The returned fraction tells Bullet how
    // far along the ray it still needs to look; in list mode it stays at its starting value of 1,
    // so farther colliders are still reported.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        take(r.m_collisionObject, part, r.m_hitFraction, n);
        return m_closestHitFraction;
    }

    // A hit on `object` (its compound child `part`) at `fraction` of the ray, with the
    // world normal `n` there.
    void take(const btCollisionObject* object, int part, float fraction, const btVector3& n) {
        // A ray that starts inside a collider does not meet it.
        if (fraction <= 0) return;
        // The index finds an object by all the layers it is on, so the mask is tested again here
        // against the layer of the one collider that was hit.
        ColliderRecord* c = colliderOf(object, part);
        if (!c || !((mask >> c->tag.layer) & 1u)) return;
        m_collisionObject = object;
        if (!all) {
            // The comparison is strict, so of two hits at the same fraction the first one taken
            // stays.
            if (!nearest.collider || fraction < nearest.fraction) {
                nearest = Hit{c, fraction, n};
                m_closestHitFraction = fraction;
            }
            return;
        }
        // Keeps one entry per collider: a second hit on the same one replaces the entry only when
        // it is nearer.
        for (Hit& h : *all)
            if (h.collider == c) {
                if (fraction < h.fraction) h = Hit{c, fraction, n};
                return;
            }
        all->push_back(Hit{c, fraction, n});
    }

    unsigned mask;
    std::vector<Hit>* all;
    Hit nearest;
};

// How far a ray from `o` along unit `d` runs before it leaves the box (negative: it
// never enters it).
float exitDistance(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi) {
    // Clips the ray against the box one axis at a time. With x from 2 to 5 and a ray from 0 along
    // +x, enter is 2 and exit is 5, so the result is 5. With x from -5 to -2, exit becomes -2,
    // below the starting enter of 0, and the result is -1.
    float enter = 0, exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either lies between them or misses the box;
        // dividing by a zero component could give NaN.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1;
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    return enter <= exit ? exit : -1;
}

}  // namespace

bool PhysicsWorld::rayEnds(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, Vec3& dir,
                           float& length) {
    flush();
    float n = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero, negative and too
    // short values.
    if (!(n > kMinDirectionLength) || !(maxDistance > 0)) return false;
    dir = direction / n;
    length = maxDistance;
    if (!std::isfinite(length)) {
        // An endless ray ends where the bounds of what it can meet do, which keeps its
        // distances precise.
        btVector3 lo, hi;
        if (!rays_.bounds(layerMask, lo, hi)) return false;
        // The metre of margin on each side keeps a hit on the very edge of the bounds inside the
        // ray, and gives flat bounds some thickness.
        length = exitDistance(origin, dir, vec(lo) - Vec3(1), vec(hi) + Vec3(1));
        if (length < 0) return false;
    }
    return true;
}

template <class Callback>
void PhysicsWorld::castRay(Vec3 origin, Vec3 dir, float length, unsigned layerMask, bool hitTriggers, Callback& cb) {
    // Entries arrive in tree order, not nearest first, and only their bounds are known to be met;
    // the shape itself is tested here.
    rays_.query(layerMask, bt(origin), bt(dir), length, [&](RayIndex::Entry& entry) {
        const ObjectTag& tag = static_cast<const ObjectTag&>(entry);
        if (tag.trigger && !hitTriggers) return;
        btCollisionObject* o = tag.object;
        const btCollisionShape* shape = o->getCollisionShape();
        if (!hasExactRay(*shape)) {
            // Bullet's cast wants the ray's ends as poses; most rays meet only exact shapes and never need them.
            btTransform from(btMatrix3x3::getIdentity(), bt(origin));
            btTransform to(btMatrix3x3::getIdentity(), bt(origin + dir * length));
            btCollisionWorld::rayTestSingle(from, to, o, shape, o->getWorldTransform(), cb);
            return;
        }
        btVector3 n;
        // The distance comes back in metres and is divided by the length, which puts it on the
        // same 0 to 1 scale as the fractions of Bullet's cast, so the callback can compare the
        // two.
        float t = enterShape(*o, bt(origin), bt(dir), n);
        if (t < 0 || t > length || t / length >= cb.m_closestHitFraction) return;
        cb.take(o, -1, t / length, n);
    });
}

namespace {
RaycastHit toHit(const RayHit& h, Vec3 origin, Vec3 dir, float length) {
    RaycastHit hit;
    // A fraction of 0.25 on a ray of 40 m gives a distance of 10 m.
    hit.distance = h.fraction * length;
    hit.point = origin + dir * hit.distance;
    // A normal too short to normalise is replaced by one pointing back along the ray.
    hit.normal = h.normal.fuzzyZero() ? -dir : vec(h.normal.normalized());
    hit.collider = Ref<Collider>(h.collider->component);
    return hit;
}
}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers,
                           RaycastHit* hit) {
    Vec3 dir;
    float length;
    if (!rayEnds(origin, direction, maxDistance, layerMask, dir, length)) return false;
    RayCallback cb(layerMask, nullptr);
    castRay(origin, dir, length, layerMask, hitTriggers, cb);
    if (!cb.nearest.collider) return false;
    if (hit) *hit = toHit(cb.nearest, origin, dir, length);
    return true;
}

bool PhysicsWorld::castAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers,
                           Vec3& dir, float& length) {
    // Cleared before the ray is checked, so a refused ray leaves no hits of an earlier one behind.
    rayHits_.clear();
    if (!rayEnds(origin, direction, maxDistance, layerMask, dir, length)) return false;
    RayCallback cb(layerMask, &rayHits_);
    castRay(origin, dir, length, layerMask, hitTriggers, cb);
    // Colliders at equal distance are ordered by their sequence number, so the result does not
    // depend on the order of the trees.
    std::sort(rayHits_.begin(), rayHits_.end(), [](const RayHit& a, const RayHit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->sequence < b.collider->sequence;
    });
    return !rayHits_.empty();
}

int PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers,
                             std::vector<RaycastHit>& out) {
    out.clear();
    Vec3 dir;
    float length;
    if (!castAll(origin, direction, maxDistance, layerMask, hitTriggers, dir, length)) return 0;
    for (const RayHit& h : rayHits_) out.push_back(toHit(h, origin, dir, length));
    return static_cast<int>(out.size());
}

int PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers,
                             std::span<RaycastHit> out) {
    Vec3 dir;
    float length;
    if (!castAll(origin, direction, maxDistance, layerMask, hitTriggers, dir, length)) return 0;
    // The hits are sorted already, so a short span gets the nearest ones: 5 hits and room for 3
    // return 3. Slots past the returned count are left as they were.
    std::size_t n = std::min(rayHits_.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = toHit(rayHits_[i], origin, dir, length);
    return static_cast<int>(n);
}

}  // namespace hound::physics
