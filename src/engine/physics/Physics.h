#pragma once
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/Status.h"
#include "engine/core/math.h"
#include "engine/physics/RaycastHit.h"

namespace hound {

class Rigidbody;
class Collider;
namespace physics {
class PhysicsWorld;
}

// Whether a query meets trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Rigid bodies, colliders, ray casts and contacts, on Bullet. One step of exactly
// the fixed step (0.02 s) runs in each of the frame's fixed steps, after
// FixedUpdate and the navigation update: the game's changes go to the bodies, the
// world steps once, the outcome comes back to the fields and transforms, then the
// contacts of that step are delivered to the behaviours of the objects involved:
// exits first, then enters, then stays, each in the order the two colliders were
// made. A headless run repeats bit for bit.
class Physics final : public EngineSystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    Physics();
    ~Physics() override;
    int stageOrder() const override { return 200; }  // after navigation, which hands it velocities
    unsigned stages() const override { return stage::kFixedStep; }
    void fixedStep() override;

    // Reads the optional physics settings of assets/project.json: "gravity" [x, y, z]
    // (m/s², default [0, -9.81, 0]), "collisions" {layer: [layers it collides
    // with]} (a layer not listed collides with every layer; a pair collides when
    // both allow it) and "sideContacts" {layer: [layers its bodies touch only side
    // to side]}. Layer names must be known.
    Status loadProject(const std::filesystem::path& assetsRoot);

    Vec3 gravity() const;
    void setGravity(Vec3 metresPerSecond2);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Bodies on these two layers push each other only across gravity, without
    // friction: neither climbs onto the other or comes to rest on it.
    void SetSideContacts(int layerA, int layerB, bool sideOnly = true);
    bool GetSideContacts(int layerA, int layerB) const;
    // Whether queries meet triggers when they do not say (default true).
    bool queriesHitTriggers = true;

    // Ray casts on the running engine's world: from `origin` along `direction` (any
    // length; zero meets nothing), up to `maxDistance` metres, against colliders on
    // the layers of `layerMask`. A ray starting inside a collider does not meet it.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        unsigned layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest hit into `hit`; `hit` is left as it was when nothing is met.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        unsigned layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first (one per collider), in a new list.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                              unsigned layerMask = Layers::kDefaultRaycastMask,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest hits that fit in `results`, the caller's, nearest first; returns
    // how many. Allocates nothing once the world has met rays that met as many.
    static int RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> results,
                               float maxDistance = kInfinity, unsigned layerMask = Layers::kDefaultRaycastMask,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Moves bodies and colliders to where their transforms now stand, so that a query
    // right after a script moved something sees it there (the step does this itself).
    static void SyncTransforms();

    // The same queries on this world; `out` is the caller's, cleared first, its room
    // kept from one call to the next.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, unsigned layerMask,
                 QueryTriggerInteraction triggers);
    int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out, float maxDistance, unsigned layerMask,
                   QueryTriggerInteraction triggers);
    void syncTransforms();

    // Steps taken so far.
    std::uint64_t stepCount() const;

private:
    // Bodies and colliders join while enabled on an active object.
    friend class Rigidbody;
    friend class Collider;
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    // A setting of theirs, or their object's layer, changed.
    void changed(Rigidbody& body);
    void changed(Collider& collider);
    // A body was asked to move, be pushed, wake or sleep.
    void asked(Rigidbody& body);

    std::unique_ptr<physics::PhysicsWorld> world_;
};

}  // namespace hound
