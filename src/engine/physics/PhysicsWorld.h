#pragma once
// The physics folder's own: the Bullet world behind Physics, Rigidbody and the
// colliders. Nothing outside src/engine/physics includes this header.
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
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

// What each of our Bullet collision objects points back to (its user pointer).
struct ObjectTag {
    BodyRecord* body = nullptr;          // the body it is, or that a trigger moves with
    ColliderRecord* collider = nullptr;  // the collider it is: static or trigger (null for a body)
    Motion motion = Motion::Static;
    bool trigger = false;
    int layer = 0;              // the object's layer, for pair filtering
    unsigned layerBits = 0;     // the layers of the colliders in it, for rays
    btCollisionObject* object = nullptr;  // while in the world
    std::vector<std::pair<int, btDbvtNode*>> rayLeaves;  // its places in the ray index
};

inline ObjectTag& tagOf(const btCollisionObject* o) { return *static_cast<ObjectTag*>(o->getUserPointer()); }

// A Bullet shape and the data it reads from.
struct Shape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btTriangleInfoMap> edges;  // a terrain's: how its triangles meet
    std::vector<float> points;  // scaled vertices, or heights in metres
    std::vector<int> indices;
    btTransform offset = btTransform::getIdentity();  // from the collider's object (scale applied) to the shape
    float volume = 0;   // m³, weighs the shape in its body's centre of mass
};

// What a collider's shape was made from; a change rebuilds it.
struct ShapeKey {
    ColliderGeometry::Kind kind{};
    Vec3 center{0}, halfExtents{0}, terrainSize{0}, scale{1};
    float radius = 0, height = 0;
    Axis axis = Axis::Y;
    const void* vertices = nullptr;
    std::size_t vertexCount = 0, triangleCount = 0;
    const HeightField* heightField = nullptr;
    bool trigger = false;
    float friction = 0, bounciness = 0;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderRecord {
    Collider* component = nullptr;
    std::uint64_t sequence = 0;  // creation order: contact order and ties
    Shape shape;
    ShapeKey key;
    BodyRecord* body = nullptr;  // the body it moves with (solid part or trigger)
    btTransform local = btTransform::getIdentity();  // solid part: pose in the body's frame
    // Standalone collision object: a static collider, or any trigger.
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;
    bool dirty = true;
};

struct BodyRecord {
    Rigidbody* component = nullptr;
    std::uint64_t sequence = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    ObjectTag tag;
    std::vector<ColliderRecord*> solids;  // in creation order; compound child i is solids[i]
    Vec3 centerOfMass{0};                 // in the object's frame (rotation, no scale), metres
    bool usesCompound = false;
    // What the body was last given, to notice what the game changed.
    struct Applied {
        float mass = 0, drag = 0, angularDrag = 0, sleepThreshold = 0;
        bool kinematic = false, gravity = true;
        unsigned constraints = 0;
        int layer = -1;
        Vec3 gravityVector{0};
    } applied;
    Vec3 fieldVelocity{0}, fieldAngularVelocity{0};  // the fields as the last write-back left them
    Vec3 stepVelocity{0};                            // at the start of the step, for contacts
    bool movedByTarget = false;                      // a kinematic MovePosition/MoveRotation this step
    // A dynamic body that MovePosition drives this step, and how far (metres).
    bool driven = false;
    Vec3 drive{0};
    bool dirty = true;
    bool inWorld = false;
};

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

class PhysicsWorld {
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

    // The nearest hit (allocates nothing), or every collider met, nearest first.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers,
                 RaycastHit* hit);
    int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool hitTriggers,
                   std::vector<RaycastHit>& out);

    std::uint64_t steps = 0;

    // Between finding a step's contacts and solving them: the rules of side contacts
    // and of driven bodies.
    void adjustContacts(btPersistentManifold& m) const;

private:
    friend struct PairFilter;

    bool rayEnds(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, Vec3& dir, float& length);
    void castRay(Vec3 origin, Vec3 dir, float length, unsigned layerMask, bool hitTriggers,
                 btCollisionWorld::RayResultCallback& cb);
    void settleCollider(ColliderRecord& c);
    void rebuildBody(BodyRecord& b);
    void configureBody(BodyRecord& b);
    void addToWorld(BodyRecord& b);
    void removeFromWorld(BodyRecord& b);
    void detachCollider(ColliderRecord& c);
    void placeStandalone(ColliderRecord& c);
    void markDirty(BodyRecord& b);
    void markDirty(ColliderRecord& c);
    BodyRecord* bodyFor(const Collider& c) const;
    bool buildShape(ColliderRecord& c, bool asHull);
    btTransform bodyFrame(const BodyRecord& b) const;
    btTransform shapeWorldPose(const ColliderRecord& c) const;
    Motion motionOf(const BodyRecord* b) const;

    void checkColliders();
    void syncBodiesIn(float dt, std::uint32_t stepsLeft);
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
    std::vector<std::unique_ptr<BodyRecord>> bodies_;         // in the order they joined
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // in the order they joined
    std::vector<ColliderRecord*> terrains_;                   // static height fields in the world
    std::vector<ColliderRecord*> dirtyColliders_;
    std::vector<BodyRecord*> dirtyBodies_;
    bool structureDirty_ = false;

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
