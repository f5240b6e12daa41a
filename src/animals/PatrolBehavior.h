#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/math.h"
#include "engine/scene/Field.h"

namespace hound {

class Rigidbody;

enum class PatrolBehaviorState { MovingToNextPatrolPoint = 0, WaitingForNextMove = 1 };
inline constexpr std::string_view kPatrolBehaviorStateNames[] = {"MovingToNextPatrolPoint", "WaitingForNextMove"};
constexpr std::span<const std::string_view> enumNames(PatrolBehaviorState) { return kPatrolBehaviorStateNames; }

// An ambient creature (a bird between treetops, a butterfly, a fish in its pond)
// walking a closed loop of points: straight at the current point at a steady
// speed, a random wait there, then on to the next, the first again after the last.
// It steers its object itself, so the rigid body it expects on its own object
// carries it without gravity. Everything runs on game time: a pause stops it.
class PatrolBehavior final : public Behaviour {
public:
    std::vector<Ref<Transform>> patrolPoints;  // the loop, in walking order
    float patrolWalkSpeed = 2;                 // metres per game second
    float delayAtPatrolPointMin = 2;           // game seconds, the shortest wait at a point
    float delayAtPatrolPointMax = 5;           // game seconds, the longest
    PatrolBehaviorState patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    int patrolPointIndex = 0;                // the point walked to or waited at
    float timeToWaitBeforeNextMove = 0;      // game seconds of waiting left

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // The world position of the point walked to or waited at. Needs a point.
    Vec3 GetCurrentDestination() const;
    // On to the next point of the loop, back to the first after the last.
    void ChooseNextDestination();
    // One frame of each state.
    void UpdateMovingToNextPatrolPoint();
    void UpdateWaitingForNextMove();

private:
    void liftGravity();

    Ref<Rigidbody> body_;  // the rigid body on the object's own scene object
};

}  // namespace hound
