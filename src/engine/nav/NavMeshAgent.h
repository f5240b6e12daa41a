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
// Its settings are set through setters, so that a step takes them into the crowd
// only when one changed. Aligned to a cache line: what every step reads (the
// destination, the record of the agent, where its feet are) lies on the second, the
// rest of what a step writes on the third.
class alignas(64) NavMeshAgent final : public Behaviour {
public:
    // Where it is going. Setting it is SetDestination at the next step.
    Vec3 destination{0};

private:
    float baseOffset_ = 0;
    bool updatePosition_ = true;
    nav::AgentRecord record_;

public:
    // Read back after each step.
    Vec3 velocity{0};  // m/s
    float remainingDistance = 0;  // metres along its path; infinity with none

    float speed() const { return speed_; }  // m/s, the most it goes
    void setSpeed(float metresPerSecond) { set(speed_, metresPerSecond); }
    // Degrees per second, the most it turns (updateRotation).
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    float acceleration() const { return acceleration_; }  // m/s², the most its velocity changes
    void setAcceleration(float metresPerSecond2) { set(acceleration_, metresPerSecond2); }
    // Metres from the destination at which it stops.
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float metres) { stoppingDistance_ = metres; }
    float radius() const { return radius_; }  // metres
    void setRadius(float metres) { set(radius_, metres); }
    float height() const { return height_; }  // metres
    void setHeight(float metres) { set(height_, metres); }
    // Metres from its feet up to its object's origin.
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float metres) { baseOffset_ = metres; }
    ObstacleAvoidanceType obstacleAvoidanceType() const { return obstacleAvoidanceType_; }
    void setObstacleAvoidanceType(ObstacleAvoidanceType t) { set(obstacleAvoidanceType_, t); }
    // Off: it leaves its object where it is, and its rotation.
    bool updatePosition() const { return updatePosition_; }
    void setUpdatePosition(bool on) { updatePosition_ = on; }
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool on) { updateRotation_ = on; }
    // Stopped, it brakes and stands but keeps its path; false again, it goes on.
    bool isStopped() const { return isStopped_; }
    void setIsStopped(bool stopped) { set(isStopped_, stopped); }

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    void onFieldsSet() override { record_.settingsChanged = true; }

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
    // A setting the crowd has: the next step gives it the settings again.
    template <class T>
    void set(T& setting, T value) {
        if (setting == value) return;
        setting = value;
        record_.settingsChanged = true;
    }

    float stoppingDistance_ = 0;
    bool updateRotation_ = true;
    float speed_ = 3.5f;
    float angularSpeed_ = 120;
    float acceleration_ = 8;
    float radius_ = 0.5f;
    float height_ = 2;
    ObstacleAvoidanceType obstacleAvoidanceType_ = ObstacleAvoidanceType::HighQuality;
    bool isStopped_ = false;
};

}  // namespace hound
