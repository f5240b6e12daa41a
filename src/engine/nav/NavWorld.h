#pragma once
// The nav folder's own: the meshes, crowds and agents behind Navigation,
// NavMeshSurface and NavMeshAgent. Nothing outside src/engine/nav includes this.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/math.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/Navigation.h"

namespace hound {
class Scene;
class Rigidbody;
class Transform;
struct TriangleSoup;
}

namespace hound::nav {

// One navigation area's mesh, its queries and (once the area is first active) its crowd.
struct MeshRecord {
    Ref<NavMeshSurface> surface;
    BuildSettings settings;
    int maxAgents = 0;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    bool active = false;
    std::vector<AgentRecord*> agents;  // on it, in the order they were placed

    MeshRecord() = default;
    MeshRecord(const MeshRecord&) = delete;
    ~MeshRecord();
};

class NavWorld {
public:
    NavWorld();
    ~NavWorld();

    std::filesystem::path cacheDir;
    Navigation::Stats stats;

    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void noteSurface(NavMeshSurface& surface);
    void buildScene(Scene& scene);
    void build(NavMeshSurface& surface);
    MeshRecord* meshOf(const NavMeshSurface& surface) const;

    // Builds what waits, follows areas switched on or off, places agents that are off
    // a mesh (saying so once, when `warn`).
    void flush(bool warn);
    void step(float dt);

    bool setDestination(AgentRecord& a, Vec3 target);
    void resetPath(AgentRecord& a);
    bool warp(AgentRecord& a, Vec3 position);
    const dtCrowdAgent* crowdAgent(const AgentRecord& a) const;
    bool calculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

private:
    bool place(AgentRecord& a, Vec3 feet, bool teleport);
    void detach(AgentRecord& a);
    // Gives the crowd the agent's settings.
    void configure(AgentRecord& a);
    void drive(AgentRecord& a, float dt);
    // The Rigidbody on the agent's object, if it has one.
    static Rigidbody* bodyOf(AgentRecord& a);
    void activate(MeshRecord& m);
    std::filesystem::path cacheFile(const NavMeshSurface& surface) const;

    std::vector<std::unique_ptr<MeshRecord>> meshes_;
    std::vector<AgentRecord*> agents_;  // in the order they joined (each inside its component)
    std::vector<Ref<NavMeshSurface>> pendingSurfaces_;
    int unplaced_ = 0;  // agents not on a mesh
};

// The static colliders a surface is built from, as world-space triangles.
void collectGeometry(const NavMeshSurface& surface, TriangleSoup& out);

}  // namespace hound::nav
