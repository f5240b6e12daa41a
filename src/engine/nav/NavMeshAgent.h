#pragma once
#include <span>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/math.h"
#include "engine/nav/AgentRecord.h"

namespace hound {

namespace nav {
class NavWorld;
}

enum class ObstacleAvoidanceType { None, LowQuality, MedQuality, GoodQuality, HighQuality };
std::span<const std::string_view> enumNames(ObstacleAvoidanceType);

// Walks its object over the navigation mesh it stands on, steered by DetourCrowd.
// Each physics step (before the physics step itself) the agent is first placed
// where its object ended up, then the crowd plans and steers, then the agent
// drives: with a dynamic Rigidbody it sets the body's horizontal velocity (the body
// keeps its vertical one), with a kinematic one it moves the body, with none it
// moves the transform; `updatePosition` off leaves the object alone.
//
// The agent's position is its object's position minus `baseOffset` up: its feet.
// An agent that is not on a mesh when it starts (or is warped) is snapped to the
// nearest polygon within its radius × 2 across and its height up or down; beyond
// that it cannot move, says so once in a warning naming its object, and tries again
// every step.
//
// Aligned to a cache line: the fields that each step reads lie on the second, and
// the navigation world's record of the agent on the third.
class alignas(64) NavMeshAgent final : public Behaviour {
public:
    float speed = 3.5f;          // m/s, the most it goes
    float angularSpeed = 120;    // degrees per second, the most it turns (updateRotation)
    float acceleration = 8;      // m/s², the most its velocity changes
    float stoppingDistance = 0;  // metres from the destination at which it stops
    float radius = 0.5f;         // metres
    float height = 2;            // metres
    float baseOffset = 0;        // metres from its feet up to its object's origin
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQuality;
    bool updatePosition = true;
    bool updateRotation = true;
    // Stopped, it brakes and stands but keeps its path; false again, it goes on.
    bool isStopped = false;
    // Where it is going. Setting it is SetDestination at the next step.
    Vec3 destination{0};
    // Read back after each step.
    Vec3 velocity{0};  // m/s
    float remainingDistance = 0;  // metres along its path; infinity with none

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;

    // Plans a path to the mesh point nearest `target`. False when no mesh point is
    // near `target` (nothing changes then), or when the agent is not on a mesh yet
    // (it sets off for `target` once it is).
    bool SetDestination(Vec3 target);
    void ResetPath();
    // Places the agent at `position` (snapped onto the mesh), dropping its path.
    bool Warp(Vec3 position);

    bool isOnNavMesh() const;
    bool pathPending() const;
    bool hasPath() const;
    // The agent's feet on the mesh.
    Vec3 nextPosition() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class nav::NavWorld;
    static nav::NavWorld& navWorld();
    // The navigation world's record, while the agent is enabled and active.
    nav::AgentRecord* record() { return record_.component ? &record_ : nullptr; }
    const nav::AgentRecord* record() const { return record_.component ? &record_ : nullptr; }
    nav::AgentRecord record_;
};

}  // namespace hound
