/*
 * Passes an agent's calls on to the navigation world, where the crowd lives. The two meet in
 * `record_`: while its `component` is null the agent is not in that world, so the path queries
 * answer false, `nextPosition` falls back to the transform, and the commands do nothing beyond
 * storing a destination. OnEnable and OnDisable hand the agent to Navigation and take it out
 * again.
 */
#include "engine/nav/NavMeshAgent.h"

#include <array>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Field.h"

namespace hound {

namespace {
constexpr std::array<std::string_view, 5> kAvoidanceNames = {"None", "LowQuality", "MedQuality", "GoodQuality",
                                                             "HighQuality"};
}  // namespace

nav::NavWorld& NavMeshAgent::navWorld() { return engine().system<Navigation>().world(); }

std::span<const std::string_view> enumNames(ObstacleAvoidanceType) { return kAvoidanceNames; }

// A visitor that writes these members goes past the setters, so `onFieldsSet` raises
// `settingsChanged` in place of `set()`.
void NavMeshAgent::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("speed", speed_);
    v("angularSpeed", angularSpeed_);
    v("acceleration", acceleration_);
    v("stoppingDistance", stoppingDistance_);
    v("radius", radius_);
    v("height", height_);
    v("baseOffset", baseOffset_);
    v("obstacleAvoidanceType", obstacleAvoidanceType_);
    v("updatePosition", updatePosition_);
    v("updateRotation", updateRotation_);
    v("isStopped", isStopped_);
    v("destination", destination);
    v("velocity", velocity);
    v("remainingDistance", remainingDistance);
}

std::optional<FieldError> NavMeshAgent::checkFields() const {
    // The negated form also refuses NaN, for which `speed_ < 0` would be false and let it through.
    if (!(speed_ >= 0)) return FieldError{"speed", "must be 0 m/s or more"};
    if (!(angularSpeed_ >= 0)) return FieldError{"angularSpeed", "must be 0 degrees per second or more"};
    if (!(acceleration_ >= 0)) return FieldError{"acceleration", "must be 0 m/s² or more"};
    if (!(stoppingDistance_ >= 0)) return FieldError{"stoppingDistance", "must be 0 m or more"};
    if (!(radius_ > 0)) return FieldError{"radius", "must be above 0 m"};
    if (!(height_ > 0)) return FieldError{"height", "must be above 0 m"};
    return std::nullopt;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!record()) {
        // Outside the world the target is only stored; false tells the caller that nothing was
        // planned.
        destination = target;
        return false;
    }
    navWorld().flush(false);
    return navWorld().setDestination(record_, target);
}

void NavMeshAgent::ResetPath() {
    if (record()) navWorld().resetPath(record_);
}

bool NavMeshAgent::Warp(Vec3 position) {
    if (!record()) return false;
    navWorld().flush(false);
    return navWorld().warp(record_, position);
}

// Does not go through `record()`, so for a disabled agent the answer rests on `mesh` being null by
// then.
bool NavMeshAgent::isOnNavMesh() const { return record_.mesh != nullptr; }

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ca = record() ? navWorld().crowdAgent(record_) : nullptr;
    return ca && (ca->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                  ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ca = record() ? navWorld().crowdAgent(record_) : nullptr;
    // An agent that has arrived counts as having a path whatever target state the crowd holds for
    // it.
    return ca && (ca->targetState == DT_CROWDAGENT_TARGET_VALID || record_.arrived);
}

Vec3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ca = record() ? navWorld().crowdAgent(record_) : nullptr;
    // Without a crowd agent the feet are worked out from the object: at height 1.5 with a
    // `baseOffset_` of 1 they are at 0.5.
    return ca ? Vec3(ca->npos[0], ca->npos[1], ca->npos[2]) : transform().position() - Vec3(0, baseOffset_, 0);
}

void NavMeshAgent::OnEnable() { engine().system<Navigation>().add(*this); }

void NavMeshAgent::OnDisable() {
    if (record()) engine().system<Navigation>().remove(*this);
}

}  // namespace hound
