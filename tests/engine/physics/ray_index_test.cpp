// The rays of a whole world, through the engine's per-layer index, against every
// collider of the world tried one by one with Bullet's own answer for its shape: on
// a seeded random field of static things, triggers, falling bodies and things a
// script moved, with random masks, lengths and directions.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>

#include "PhysicsTest.h"

namespace hound::test {
namespace {

class Seeded {
public:
    explicit Seeded(unsigned seed) : engine_(seed) {}
    float operator()(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(engine_() / 4294967296.0); }
    int below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }

private:
    std::mt19937 engine_;
};

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }

constexpr const char* kLayers[] = {"Default", "TransparentFX", "Water", "Dog", "Animals"};

// One collider as Bullet sees it, and where a ray enters it.
struct Thing {
    Collider* collider = nullptr;
    unsigned layerBit = 0;
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;

    // Bullet's entry distance along the ray, or a negative number: grown by `grow`
    // metres (to tell a grazing ray from a real difference).
    float enter(Vec3 from, Vec3 dir, float length, float grow) {
        const btTransform& pose = object.getWorldTransform();
        btVector3 origin = bt(from), to = bt(from + dir * length);
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // Its ray-box test: its convex cast would meet the box rounded by its margin.
            btVector3 h = static_cast<btBoxShape*>(shape.get())->getHalfExtentsWithMargin() + btVector3(grow, grow, grow);
            btVector3 a = pose.invXform(origin), b = pose.invXform(to), normal;
            if (a.absolute().x() < h.x() && a.absolute().y() < h.y() && a.absolute().z() < h.z()) return -1;
            btScalar fraction = 1;
            return btRayAabb(a, b, -h, h, fraction, normal) ? fraction * length : -1;
        }
        std::unique_ptr<btConvexShape> round;
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            round = std::make_unique<btSphereShape>(static_cast<btSphereShape*>(shape.get())->getRadius() + grow);
        } else {
            auto* c = static_cast<btCapsuleShape*>(shape.get());
            float r = c->getRadius() + grow, h = 2 * c->getHalfHeight();
            if (c->getUpAxis() == 0) round = std::make_unique<btCapsuleShapeX>(r, h);
            else if (c->getUpAxis() == 1) round = std::make_unique<btCapsuleShape>(r, h);
            else round = std::make_unique<btCapsuleShapeZ>(r, h);
        }
        btCollisionObject o;
        o.setCollisionShape(round.get());
        o.setWorldTransform(pose);
        btCollisionWorld::ClosestRayResultCallback cb(origin, to);
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), origin),
                                        btTransform(btQuaternion::getIdentity(), to), &o, round.get(), pose, cb);
        // A hit at the origin is a ray that starts inside, which meets nothing.
        return cb.hasHit() && cb.m_closestHitFraction > 0 ? cb.m_closestHitFraction * length : -1;
    }
};

class WorldRays : public PhysicsTest {
protected:
    // A floor, and `n` things: boxes, spheres and capsules on five layers, a tenth of
    // them triggers, a quarter bodies that fall, the rest standing still.
    void makeField(Seeded& random, int n) {
        std::ostringstream s;
        s << R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]})";
        for (int i = 0; i < n; ++i) {
            int kind = random.below(3);
            bool body = random.below(4) == 0, trigger = !body && random.below(10) == 0;
            s << R"(, {"name": "C)" << i << R"(", "layer": ")" << kLayers[random.below(5)] << R"(", "position": [)"
              << random(-20, 20) << ", " << random(0.5f, 10) << ", " << random(-20, 20) << R"(], "rotation": [)"
              << random(0, 360) << ", " << random(0, 360) << ", " << random(0, 360) << R"(], "components": [)";
            if (body) s << R"({"type": "Rigidbody"}, )";
            if (kind == 0)
                s << R"({"type": "BoxCollider", "size": [)" << random(0.2f, 4) << ", " << random(0.2f, 4) << ", "
                  << random(0.2f, 4) << "]";
            else if (kind == 1)
                s << R"({"type": "SphereCollider", "radius": )" << random(0.2f, 2);
            else
                s << R"({"type": "CapsuleCollider", "radius": )" << random(0.2f, 1) << R"(, "height": )" << random(2.1f, 5)
                  << R"(, "direction": ")" << "XYZ"[random.below(3)] << R"(")";
            s << R"(, "isTrigger": )" << (trigger ? "true" : "false") << "}]}";
        }
        s << "]}";
        loadOrFail(s.str());
        for (int i = 0; i < n; ++i) {
            std::string name = "C";
            name += std::to_string(i);
            GameObject& g = object(name);
            things_.push_back(std::make_unique<Thing>());
            things_.back()->collider = g.GetComponent<Collider>();
            things_.back()->layerBit = 1u << g.layer();
        }
    }

    // Bullet's shapes where the engine's objects stand now.
    void catchUp() {
        for (auto& t : things_) {
            ColliderGeometry geo = t->collider->geometry();
            if (geo.kind == ColliderGeometry::Kind::Box) t->shape = std::make_unique<btBoxShape>(bt(geo.halfExtents));
            else if (geo.kind == ColliderGeometry::Kind::Sphere) t->shape = std::make_unique<btSphereShape>(geo.radius);
            else if (geo.axis == Axis::X) t->shape = std::make_unique<btCapsuleShapeX>(geo.radius, geo.height - 2 * geo.radius);
            else if (geo.axis == Axis::Y) t->shape = std::make_unique<btCapsuleShape>(geo.radius, geo.height - 2 * geo.radius);
            else t->shape = std::make_unique<btCapsuleShapeZ>(geo.radius, geo.height - 2 * geo.radius);
            const Transform& tr = t->collider->transform();
            Quat q = tr.rotation();
            t->object.setCollisionShape(t->shape.get());
            t->object.setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(tr.position())));
        }
    }

    // Casts `rays` random rays through the engine and checks each against every thing.
    // A thing counts as surely met when Bullet meets it made 2 mm thinner, and as
    // perhaps met when Bullet meets it made 2 mm thicker (Bullet's cast on round
    // shapes stops within a millimetre of the surface): every sure one must be among
    // the engine's hits, every hit of the engine among the possible ones, entered
    // between where the thicker and the thinner one are, and the nearest hit first.
    void castAndCompare(Seeded& random, int rays) {
        std::vector<RaycastHit> all;
        for (int r = 0; r < rays; ++r) {
            Vec3 from(random(-25, 25), random(-1, 12), random(-25, 25));
            Vec3 aim = things_[static_cast<std::size_t>(random.below(static_cast<int>(things_.size())))]->collider->transform().position();
            Vec3 dir = glm::normalize(aim + Vec3(random(-2, 2), random(-2, 2), random(-2, 2)) - from);
            float length = random(5, 60);
            unsigned mask = 0;
            while (!mask)
                for (const char* l : kLayers)
                    if (random.below(2)) mask |= 1u << engine().layers.NameToLayer(l);
            bool triggers = random.below(2) == 0;
            QueryTriggerInteraction q = triggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;

            all = Physics::RaycastAll(from, dir, length, mask, q);
            RaycastHit nearest;
            bool met = Physics::Raycast(from, dir, nearest, length, mask, q);
            ASSERT_EQ(met, !all.empty()) << "ray " << r;
            if (met) {
                EXPECT_EQ(nearest.collider.get(), all.front().collider.get()) << "ray " << r;
                EXPECT_EQ(nearest.distance, all.front().distance) << "ray " << r;
            }
            for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].distance, all[i].distance) << "ray " << r;

            for (auto& t : things_) {
                if (!(mask & t->layerBit) || (t->collider->isTrigger() && !triggers)) continue;
                float sure = t->enter(from, dir, length, -0.002f), perhaps = t->enter(from, dir, length, 0.002f);
                auto found = std::find_if(all.begin(), all.end(),
                                          [&](const RaycastHit& h) { return h.collider.get() == t->collider; });
                std::string name = t->collider->gameObject().name();
                if (found == all.end()) {
                    EXPECT_LT(sure, 0) << "ray " << r << " passes through " << name;
                    continue;
                }
                EXPECT_GE(perhaps, 0) << "ray " << r << " meets " << name << " where Bullet says it misses";
                EXPECT_GE(found->distance, perhaps - 1e-3f) << "ray " << r << " at " << name;
                if (sure >= 0) {
                    EXPECT_LE(found->distance, sure + 1e-3f) << "ray " << r << " at " << name;
                }
            }
            if (met) ++met_;
        }
    }

    std::vector<std::unique_ptr<Thing>> things_;
    int met_ = 0;  // rays that met something
};

TEST_F(WorldRays, every_ray_meets_what_it_passes_through_on_its_layers_while_things_move) {
    Seeded random(4242);
    makeField(random, 200);
    for (int round = 0; round < 4; ++round) {
        // Some bodies in the air, some come to rest; now and then a script moves a
        // standing thing elsewhere.
        frames(round == 0 ? 1 : 15);
        for (int i = 0; i < 10; ++i) {
            Collider& c = *things_[static_cast<std::size_t>(random.below(static_cast<int>(things_.size())))]->collider;
            if (!c.attachedRigidbody()) c.transform().setPosition(Vec3(random(-20, 20), random(0.5f, 10), random(-20, 20)));
        }
        Physics::SyncTransforms();
        catchUp();
        castAndCompare(random, 500);
    }
    EXPECT_GT(met_, 1000) << "most rays should meet something";
}

}  // namespace
}  // namespace hound::test
