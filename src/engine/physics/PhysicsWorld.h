#pragma once
// The physics folder's own: the Bullet world behind Physics, Rigidbody and the
// colliders. Nothing outside src/engine/physics includes this header.
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectPool.h"
#include "engine/core/Transform.h"
#include "engine/core/math.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CapsuleBoxAlgorithm.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayIndex.h"

namespace hound {
class Rigidbody;
}

namespace hound::physics {

struct BodyRecord;
struct ColliderRecord;

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

// The axes that constraints (RigidbodyConstraints' bits) freeze give 0, free ones 1.
btVector3 linearFactor(unsigned constraints);
btVector3 angularFactor(unsigned constraints);
// The constraints leave it some axis to turn about.
bool turns(unsigned constraints);

// What each of our Bullet collision objects points back to (its user pointer). As a
// ray index entry, its `layerBits` are the layers of the colliders in it and its
// `object` is set while it is in the world.
struct ObjectTag : RayIndex::Entry {
    BodyRecord* body = nullptr;          // the body it is, or that a trigger moves with
    ColliderRecord* collider = nullptr;  // the collider it is: static or trigger (null for a body)
    Motion motion = Motion::Static;
    bool trigger = false;
    int layer = 0;              // the object's layer, for pair filtering
};

inline ObjectTag& tagOf(const btCollisionObject* o) { return *static_cast<ObjectTag*>(o->getUserPointer()); }

// A Bullet shape and the data it reads from.
struct Shape {
    std::shared_ptr<btCollisionShape> shape;  // a sphere, box or capsule is shared by the colliders of its size
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btTriangleInfoMap> edges;  // a terrain's: how its triangles meet
    std::vector<float> points;  // scaled vertices, or heights in metres
    std::vector<int> indices;
    btTransform offset = btTransform::getIdentity();  // from the collider's object (scale applied) to the shape
    float volume = 0;   // m³, weighs the shape in its body's centre of mass
};

struct ColliderRecord : objectPool::Pooled {
    Collider* component = nullptr;
    std::uint64_t sequence = 0;  // creation order: contact order and ties
    std::uint64_t joined = 0;    // the order it joined the world in: changes are taken in it
    Shape shape;
    Vec3 builtScale{1};  // its object's scale when the shape was built
    bool terrain = false;
    BodyRecord* body = nullptr;  // the body it moves with (solid part or trigger)
    btTransform local = btTransform::getIdentity();  // solid part: pose in the body's frame
    // Standalone collision object: a static collider, or any trigger.
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;
    bool dirty = true;   // to be settled anew
    bool moved = false;  // its transform moved since the last step or sync
};

// Aligned to a cache line, with what every step reads and writes of it on its first,
// so that each pass over the bodies (the game's changes in, the outcome out) touches
// one line of each record; pooled, so that the records lie in the order the bodies
// were made.
struct alignas(64) BodyRecord : objectPool::Pooled {
    Rigidbody* component = nullptr;
    Transform* transform = nullptr;  // its object's (a component never changes object)
    std::unique_ptr<btRigidBody> body;
    bool listed = false;         // in the world's list of bodies the next step takes something of
    bool configChanged = false;  // a setting was set since the last step
    bool moved = false;          // its transform moved since the last step or sync
    // Until the step is written back: a kinematic MovePosition/MoveRotation this step;
    // a dynamic body that MovePosition drives this step, by `drive`.
    bool movedByTarget = false;
    bool driven = false;
    bool kinematic = false, gravity = true;  // as the body was last given them
    // Its transform has the rotation Bullet's body has, which the body keeps: it
    // cannot turn, and it was written back once since it was last placed. Its centre
    // of mass is its object's origin, so a write-back is the position alone.
    bool rotationHeld = false;
    Vec3 centerOfMass{0};        // in the object's frame (rotation, no scale), metres
    Vec3 stepVelocity{0};        // at the start of the step, for contacts
    Vec3 drive{0};               // metres
    // The rest of what the body was last given, to tell what the game changed.
    struct Applied {
        float mass = 0, drag = 0, angularDrag = 0, sleepThreshold = 0;
        unsigned constraints = 0;
        int layer = -1;
        Vec3 gravityVector{0};
    } applied;

    bool dirty = true;
    bool inWorld = false;
    std::uint64_t sequence = 0;
    std::uint64_t joined = 0;
    std::unique_ptr<btCompoundShape> compound;
    bool usesCompound = false;
    std::vector<ColliderRecord*> solids;  // in creation order; compound child i is solids[i]
    ObjectTag tag;
    btEmptyShape empty;
};

// The collider that a ray hit or a contact point on `object` met: a standalone one,
// or the part of a body (`part` is the compound child Bullet reports, -1 when the
// body has one shape). Null for a body without solid parts.
inline ColliderRecord* colliderOf(const btCollisionObject* object, int part) {
    const ObjectTag& tag = *static_cast<const ObjectTag*>(object->getUserPointer());
    if (tag.collider) return tag.collider;
    const BodyRecord& b = *tag.body;
    if (b.solids.empty()) return nullptr;
    if (b.usesCompound && part >= 0 && static_cast<std::size_t>(part) < b.solids.size())
        return b.solids[static_cast<std::size_t>(part)];
    return b.solids[0];
}

// A point of contact as the first collider of its pair sees it.
struct ContactSample {
    Vec3 point{0};
    Vec3 normal{0};
    float separation = 0;
};

// A pair of colliders touching after a step, in collider creation order (a < b);
// its points are `count` samples from `first` in the step's list.
struct TouchingPair {
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    std::uint32_t first = 0;
    std::uint8_t count = 0;
    bool trigger = false;
    Vec3 impulseOnA{0};
};

// One collider's nearest hit along a ray.
struct RayHit {
    ColliderRecord* collider = nullptr;
    float fraction = 1;  // of the ray's length
    btVector3 normal{0, 0, 0};
};

class PhysicsWorld;

// Bullet's world, handing the contacts of each step to the engine between finding
// them and solving them.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(PhysicsWorld& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}
    void solveConstraints(btContactSolverInfo& info) override;

private:
    PhysicsWorld& owner_;
};

// What the world has on one object: its body and its colliders, told of every move
// of the object's transform. Knowing them up front spares each move a search
// through the object's components.
struct ObjectWatch final : TransformWatcher {
    PhysicsWorld* world = nullptr;
    BodyRecord* body = nullptr;
    std::vector<ColliderRecord*> colliders;
    void transformChanged(Transform& t) override;
};

// Told, through the watch of each object, of every move of the transforms that its
// bodies and colliders stand on.
class PhysicsWorld final {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    // Bit b of row a: layers a and b collide.
    std::array<unsigned, 32> collisionMatrix;
    // Bit b of row a: bodies on layers a and b touch only side to side (their contacts
    // push across gravity, without friction), so neither climbs onto or stands on the other.
    std::array<unsigned, 32> sideContacts{};

    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    // The game set a body's or a collider's setting, or its object's layer: the next
    // step takes a body's, the next step or query a collider's.
    void bodyChanged(Rigidbody& body);
    void colliderChanged(Collider& collider);
    // The game asked a body to move, be pushed, wake or sleep.
    void bodyAsked(Rigidbody& body);
    // The transform of an object it has a body or colliders on moved.
    void transformChanged(const ObjectWatch& on);

    // Settles what changed in the set of bodies and colliders (a query or step does
    // this first).
    void flush();
    // One step of `dt` seconds: the game's changes in, one Bullet step, the outcome out.
    // `stepsLeft`: the steps of this frame still to come, this one included, over
    // which the moves made in the frame before are carried out.
    void step(float dt, std::uint32_t stepsLeft);
    // The contacts of the last step, to the behaviours of the objects.
    void deliverContacts();
    void syncTransforms();
    // The collision matrix changed: every pair is filtered again.
    void refilter();

    // The nearest hit. Allocates nothing.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers,
                 RaycastHit* hit);
    // Every collider met, nearest first, into `out` (cleared first; the caller keeps
    // its room from one call to the next), or as many of the nearest as fit in `out`.
    // Neither allocates once the world's own list of a ray's hits has room for the
    // most a ray has met.
    int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers,
                   std::vector<RaycastHit>& out);
    int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers,
                   std::span<RaycastHit> out);

    std::uint64_t steps = 0;

    // Between finding a step's contacts and solving them: the rules of side contacts
    // and of driven bodies, when a step has any to keep.
    bool adjustsContacts();
    void adjustContacts(btPersistentManifold& m) const;

private:
    friend struct PairFilter;

    bool rayEnds(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, Vec3& dir, float& length);
    // Every collider met into rayHits_, nearest first; false when the ray meets nothing.
    bool castAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers, Vec3& dir,
                 float& length);
    // Every thing the ray meets, to `cb` (Bullet's ray callback, with `take` for the
    // exact answers).
    template <class Callback>
    void castRay(Vec3 origin, Vec3 dir, float length, unsigned layerMask, bool hitTriggers, Callback& cb);
    void settleCollider(ColliderRecord& c);
    void rebuildBody(BodyRecord& b);
    void configureBody(BodyRecord& b);
    void addToWorld(BodyRecord& b);
    void removeFromWorld(BodyRecord& b);
    void detachCollider(ColliderRecord& c);
    void placeStandalone(ColliderRecord& c);
    void markDirty(BodyRecord& b);
    void markDirty(ColliderRecord& c);
    void noteMoved(ColliderRecord& c);
    // The next step takes what the game changed of `b`.
    void list(BodyRecord& b);
    // Watches `g`'s transform while a body or collider of it is in the world.
    void rewatch(GameObject& g);
    bool settingsDiffer(const BodyRecord& b) const;
    BodyRecord* bodyFor(const Collider& c) const;
    bool buildShape(ColliderRecord& c, bool asHull);
    // The shared shape of a sphere, box or capsule of this Bullet type and these
    // dimensions (metres), made by `make` when none is alive.
    template <class Make>
    std::shared_ptr<btCollisionShape> primitive(int type, Vec3 dimensions, Make&& make);
    btTransform bodyFrame(const BodyRecord& b) const;
    btTransform shapeWorldPose(const ColliderRecord& c) const;
    Motion motionOf(const BodyRecord* b) const;

    void settleMoves();
    void settleMove(ColliderRecord& c);
    void syncBodiesIn(float dt, std::uint32_t stepsLeft);
    void takeSettings(BodyRecord& b);
    Vec3 takeMove(BodyRecord& b, float dt, std::uint32_t stepsLeft);
    void takePushes(BodyRecord& b, Vec3 targetVelocity, float dt);
    void takeAsked(BodyRecord& b);
    void syncBodiesOut(float dt);
    void collectContacts();
    // A body that the step left below a terrain's surface is put back on it.
    void keepOnTerrain();
    btVector3 up() const;

    Vec3 gravity_{0, -9.81f, 0};
    CapsuleBoxAlgorithm::CreateFunc capsuleBox_, boxCapsule_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<DynamicsWorld> world_;

    RayIndex rays_;
    std::vector<RayHit> rayHits_;  // of the last ray that gathered all it met
    std::vector<std::unique_ptr<BodyRecord>> bodies_;         // in the order they joined
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // in the order they joined
    std::vector<ColliderRecord*> terrains_;                   // static height fields in the world
    std::vector<ColliderRecord*> dirtyColliders_;
    std::vector<BodyRecord*> dirtyBodies_;
    bool structureDirty_ = false;
    // What the game moved since the last step: colliders; bodies moved, set or asked
    // for something (the step looks at no other body); and the triggers that ride on
    // bodies, in the order they joined.
    std::vector<ColliderRecord*> movedColliders_;
    std::vector<BodyRecord*> listedBodies_;
    std::vector<BodyRecord*> takenBodies_;  // those the step takes now, while it lists those for the next
    std::vector<ColliderRecord*> riders_;
    std::unordered_map<const GameObject*, std::unique_ptr<ObjectWatch>> watches_;
    // Spheres, boxes and capsules alike in kind and size share one Bullet shape, so
    // that a crowd of alike animals has Bullet read one shape instead of one each.
    std::map<std::tuple<int, float, float, float>, std::weak_ptr<btCollisionShape>> primitives_;
    std::uint64_t joins_ = 0;
    int drivenThisStep_ = 0;                  // dynamic bodies that MovePosition drives this step
    bool contactsAdjusted_ = false;           // the last step's contacts were adjusted

    // Contacts: the pairs touching after the last step and the one before, sorted.
    std::vector<TouchingPair> touching_, previous_;
    std::vector<ContactSample> samples_;  // of touching_
    struct Event {
        enum Kind : std::uint8_t { Exit, Enter, Stay } kind;
        const TouchingPair* pair;  // in previous_ (exits) or touching_
    };
    std::vector<Event> events_;
};

}  // namespace hound::physics
