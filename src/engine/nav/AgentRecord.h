#pragma once
// The navigation world's record of one agent. It lives inside its NavMeshAgent,
// beside the fields a step reads with it; only src/engine/nav reads or writes it.
#include <cstdint>

#include "engine/core/math.h"

namespace hound {
class NavMeshAgent;
class Rigidbody;
class Transform;
}  // namespace hound

namespace hound::nav {

struct MeshRecord;

struct AgentRecord {
    // What every step reads first.
    NavMeshAgent* component = nullptr;  // null while the agent is not in the navigation world
    Transform* transform = nullptr;     // its object's (a component never changes object)
    int index = -1;                     // in the mesh's crowd
    Vec3 requested{0};                  // the destination last asked for
    bool settingsChanged = false;       // a setting the crowd has was set since the last step
    bool wantsDestination = false;      // one was asked for (and goes in once it is on a mesh)
    bool arrived = false;               // stopped within stoppingDistance of it
    bool warned = false;                // has said it is off the mesh
    // What the agent's drive reads after the crowd's update.
    MeshRecord* mesh = nullptr;  // null: not on a mesh
    // The body on its object when no object had been made or destroyed since the
    // handle table's count of changes stood at `bodyAt` (its low 32 bits): while the
    // count stands still, the object's components are the ones it had.
    Rigidbody* body = nullptr;
    std::uint32_t bodyAt = 0;
};

}  // namespace hound::nav
