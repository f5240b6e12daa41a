#include "animals/PatrolBehavior.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

namespace hound {

namespace {

// Metres from a point at which the walker counts as arrived and starts its wait.
constexpr float kArrivalDistance = 0.5f;
// The first frame's wait: below 0, it is over as soon as a wait is checked.
constexpr float kNoWait = -1;

}  // namespace

void PatrolBehavior::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("patrolPoints", patrolPoints, required);
    v("patrolWalkSpeed", patrolWalkSpeed);
    v("delayAtPatrolPointMin", delayAtPatrolPointMin);
    v("delayAtPatrolPointMax", delayAtPatrolPointMax);
    v("patrolBehaviorState", patrolBehaviorState);
    v("patrolPointIndex", patrolPointIndex);
    v("timeToWaitBeforeNextMove", timeToWaitBeforeNextMove);
}

void PatrolBehavior::methods(MethodRegistrar& r) {
    r("ChooseNextDestination", &PatrolBehavior::ChooseNextDestination);
    r("UpdateMovingToNextPatrolPoint", &PatrolBehavior::UpdateMovingToNextPatrolPoint);
    r("UpdateWaitingForNextMove", &PatrolBehavior::UpdateWaitingForNextMove);
}

void PatrolBehavior::Awake() { body_ = GetComponent<Rigidbody>(); }

// A body stepped even once with gravity keeps that fall's speed once gravity is
// off, and nothing would ever stop it: the creature would sink through every wait.
// So gravity goes as the object comes on, before the physics steps it.
void PatrolBehavior::OnEnable() { liftGravity(); }

void PatrolBehavior::Start() {
    patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    patrolPointIndex = 0;
    timeToWaitBeforeNextMove = kNoWait;
}

void PatrolBehavior::Update() {
    liftGravity();
    switch (patrolBehaviorState) {
        case PatrolBehaviorState::MovingToNextPatrolPoint: UpdateMovingToNextPatrolPoint(); break;
        case PatrolBehaviorState::WaitingForNextMove: UpdateWaitingForNextMove(); break;
    }
}

void PatrolBehavior::liftGravity() { body_->setUseGravity(false); }

Vec3 PatrolBehavior::GetCurrentDestination() const {
    return patrolPoints[static_cast<std::size_t>(patrolPointIndex)]->position();
}

void PatrolBehavior::ChooseNextDestination() {
    ++patrolPointIndex;
    if (patrolPointIndex >= static_cast<int>(patrolPoints.size())) patrolPointIndex = 0;
}

void PatrolBehavior::UpdateMovingToNextPatrolPoint() {
    // A creature given no loop has nowhere to go: it stays where the scene put it.
    if (patrolPoints.empty()) return;
    const Vec3 destination = GetCurrentDestination();
    Transform& self = transform();
    // Straight at the point, up and down too: a bird rising to a treetop looks up.
    self.LookAt(destination, kUp);
    self.setPosition(self.position() + self.forward() * (patrolWalkSpeed * engine().time.deltaTime()));
    if (distance(self.position(), destination) < kArrivalDistance) {
        timeToWaitBeforeNextMove = engine().random.range(delayAtPatrolPointMin, delayAtPatrolPointMax);
        patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
    }
}

void PatrolBehavior::UpdateWaitingForNextMove() {
    timeToWaitBeforeNextMove -= engine().time.deltaTime();
    if (timeToWaitBeforeNextMove < 0) {
        ChooseNextDestination();
        patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    }
}

}  // namespace hound
