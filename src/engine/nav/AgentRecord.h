#pragma once
// The navigation world's record of one agent. It lives inside its NavMeshAgent,
// after the agent's fields, so that a step finds the fields it reads and the record
// on the same two cache lines; only src/engine/nav reads or writes it.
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
    NavMeshAgent* component = nullptr;  // null while the agent is not in the navigation world
    Transform* transform = nullptr;     // its object's (a component never changes object)
    MeshRecord* mesh = nullptr;         // null: not on a mesh
    // The body on its object when no object had been made or destroyed since the
    // handle table's count of changes stood at `bodyAt` (its low 32 bits): while the
    // count stands still, the object's components are the ones it had.
    Rigidbody* body = nullptr;
    std::uint32_t bodyAt = 0;
    int index = -1;        // in the mesh's crowd
    Vec3 requested{0};     // the destination last asked for
    bool wantsDestination = false;  // one was asked for (and goes in once it is on a mesh)
    bool arrived = false;  // stopped within stoppingDistance of it
    bool warned = false;   // has said it is off the mesh
};

}  // namespace hound::nav
