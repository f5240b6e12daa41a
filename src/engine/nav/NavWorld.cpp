#include "engine/nav/NavWorld.h"

#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Paths.h"

namespace hound::nav {

namespace {

// An agent's place and its object's are the same when this close across (metres):
// the body moves where the agent said, so most steps need no correction.
constexpr float kResyncDistance = 1e-3f;
// Below this speed (m/s) an agent does not turn to face where it goes.
constexpr float kTurnSpeed = 0.1f;
constexpr int kQueryNodes = 2048;

// How far (in radii) an agent looks for neighbours and walls: far enough to steer
// round them with avoidance; without it only those it touches matter (the crowd
// pushes overlapping agents apart), and looking further costs every step.
float queryRange(const NavMeshAgent& c) {
    return c.radius() * (c.obstacleAvoidanceType() == ObstacleAvoidanceType::None ? 3.0f : 8.0f);
}

// What the crowd is given of an agent's settings.
dtCrowdAgentParams paramsOf(const NavMeshAgent& c) {
    dtCrowdAgentParams params{};
    params.radius = c.radius();
    params.height = c.height();
    params.maxAcceleration = c.acceleration();
    // Stopped: the crowd brakes it to a stand, and the path stays.
    params.maxSpeed = c.isStopped() ? 0 : c.speed();
    params.collisionQueryRange = queryRange(c);
    params.pathOptimizationRange = c.radius() * 30;
    // The corridor's corners already pull the path straight within it, and the topology
    // is mended every half second; a visibility ray for every agent every step (what
    // DT_CROWD_OPTIMIZE_VIS adds) costs more than it shortens paths that the game
    // replans all the time anyway.
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    if (c.obstacleAvoidanceType() != ObstacleAvoidanceType::None) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = static_cast<unsigned char>(c.obstacleAvoidanceType());
    return params;
}

// Obstacle avoidance settings by quality: velocity samples in rings of divisions,
// refined `depth` times.
struct Avoidance {
    unsigned char divisions, rings, depth;
};
constexpr Avoidance kAvoidance[] = {{5, 2, 1}, {5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

Vec3 feetOf(const AgentRecord& a) { return a.transform->position() - Vec3(0, a.component->baseOffset(), 0); }

std::string sanitize(std::string s) {
    for (char& c : s)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            c = '_';
    return s;
}

BuildSettings settingsOf(const NavMeshSurface& s) {
    BuildSettings b;
    b.cellSize = s.cellSize;
    b.cellHeight = s.cellHeight;
    b.agentHeight = s.agentHeight;
    b.agentRadius = s.agentRadius;
    b.agentMaxClimb = s.agentMaxClimb;
    b.agentMaxSlope = s.agentMaxSlope;
    b.maxEdgeLength = s.maxEdgeLength;
    b.maxSimplificationError = s.maxSimplificationError;
    b.minRegionArea = s.minRegionArea;
    b.mergeRegionArea = s.mergeRegionArea;
    b.maxVerticesPerPolygon = s.maxVerticesPerPolygon;
    b.detailSampleDistance = s.detailSampleDistance;
    b.detailSampleMaxError = s.detailSampleMaxError;
    b.partitioning = static_cast<Partitioning>(s.partitioning);
    b.filterLowHangingObstacles = s.filterLowHangingObstacles;
    b.filterLedgeSpans = s.filterLedgeSpans;
    b.filterWalkableLowHeightSpans = s.filterWalkableLowHeightSpans;
    return b;
}

// Along the corners the crowd has: the path's length from the agent, and the rest
// of the way in a straight line when the corners stop short of the end.
float pathLength(const dtCrowdAgent& ca) {
    float d = 0;
    const float* from = ca.npos;
    for (int i = 0; i < ca.ncorners; ++i) {
        d += dtVdist(from, &ca.cornerVerts[i * 3]);
        from = &ca.cornerVerts[i * 3];
    }
    if (ca.ncorners == 0 || !(ca.cornerFlags[ca.ncorners - 1] & DT_STRAIGHTPATH_END)) d += dtVdist(from, ca.targetPos);
    return d;
}

bool isPending(const dtCrowdAgent& ca) {
    return ca.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ca.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ca.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

MeshRecord::~MeshRecord() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

// --- the geometry ---------------------------------------------------------------------

void collectGeometry(const NavMeshSurface& surface, TriangleSoup& out) {
    // What would be active with the area: every object down from it whose own flag is on.
    auto walk = [&](auto&& self, GameObject& g) -> void {
        for (const auto& comp : g.components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !c->enabled() || c->isTrigger() || !surface.layerMask.contains(g.layer())) continue;
            bool moves = false;
            for (const Transform* t = &g.transform(); t && !moves; t = t->parent())
                if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->enabled()) moves = true;
            if (!moves) c->appendTriangles(out);
        }
        for (Transform* child : g.transform().children())
            if (child->gameObject().activeSelf()) self(self, child->gameObject());
    };
    walk(walk, surface.gameObject());
}

// --- building -------------------------------------------------------------------------

std::filesystem::path NavWorld::cacheFile(const NavMeshSurface& surface) const {
    const Scene* scene = surface.gameObject().scene();
    std::string sceneName = scene ? scene->name() : "unsaved";
    return cacheDir / sanitize(sceneName) / (sanitize(objectPath(surface.gameObject())) + ".navmesh");
}

MeshRecord* NavWorld::meshOf(const NavMeshSurface& surface) const {
    for (const auto& m : meshes_)
        if (m->surface.get() == &surface) return m.get();
    return nullptr;
}

void NavWorld::buildScene(Scene& scene) {
    for (GameObject* root : scene.roots())
        forEachInHierarchy(*root, [&](GameObject& g) {
            for (NavMeshSurface* s : g.GetComponents<NavMeshSurface>())
                if (!meshOf(*s)) build(*s);
        });
}

void NavWorld::noteSurface(NavMeshSurface& surface) {
    if (!meshOf(surface)) pendingSurfaces_.emplace_back(&surface);
}

void NavWorld::build(NavMeshSurface& surface) {
    MeshRecord* m = meshOf(surface);
    if (!m) {
        meshes_.push_back(std::make_unique<MeshRecord>());
        m = meshes_.back().get();
        m->surface = Ref<NavMeshSurface>(&surface);
    } else {
        for (AgentRecord* a : std::vector<AgentRecord*>(m->agents)) detach(*a);
        dtFreeCrowd(m->crowd);
        dtFreeNavMeshQuery(m->query);
        dtFreeNavMesh(m->mesh);
        m->crowd = nullptr;
        m->query = nullptr;
        m->mesh = nullptr;
        m->active = false;
    }
    m->settings = settingsOf(surface);
    m->maxAgents = surface.maxAgents;

    TriangleSoup geometry;
    collectGeometry(surface, geometry);
    std::uint64_t hash = hashInputs(geometry, m->settings);
    std::string where = "NavMeshSurface on \"" + objectPath(surface.gameObject()) + "\"";
    std::filesystem::path file = cacheDir.empty() ? std::filesystem::path() : cacheFile(surface);

    unsigned char* data = nullptr;
    int size = 0;
    if (!file.empty()) {
        CachedMesh cached = readCache(file, hash);
        if (cached.status == CacheStatus::Loaded) {
            data = cached.data;
            size = cached.size;
            ++stats.loadedFromCache;
        }
    }
    bool fromCache = data != nullptr;
    if (!data) {
        auto start = std::chrono::steady_clock::now();
        BuiltMesh built = buildNavMesh(geometry, m->settings);
        stats.buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++stats.built;
        if (built.status != BuildStatus::Ok) {
            engine().log.warning(where + ": no navigation mesh: " + describe(built.status));
            return;
        }
        data = built.data;
        size = built.size;
        // Detour rewrites the data as it links it: the cache gets it as built.
        if (!file.empty() && !writeCache(file, hash, data, size))
            engine().log.warning(where + ": could not write the navigation mesh cache " + file.string());
    }
    m->mesh = dtAllocNavMesh();
    if (!m->mesh || dtStatusFailed(m->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        // A mesh that refuses the data does not take it.
        dtFree(data);
        dtFreeNavMesh(m->mesh);
        m->mesh = nullptr;
        if (fromCache) {
            // A cache that Detour refuses is built anew.
            std::error_code ec;
            std::filesystem::remove(file, ec);
            --stats.loadedFromCache;
            build(surface);
            return;
        }
        engine().log.warning(where + ": Detour refused the navigation mesh");
        return;
    }
    m->query = dtAllocNavMeshQuery();
    if (!m->query || dtStatusFailed(m->query->init(m->mesh, kQueryNodes))) {
        engine().log.warning(where + ": out of memory for navigation queries");
        dtFreeNavMesh(m->mesh);
        m->mesh = nullptr;
    }
}

void NavWorld::activate(MeshRecord& m) {
    if (m.crowd) return;
    m.crowd = dtAllocCrowd();
    // The agent radius the mesh was built for sizes the crowd's neighbour grid (cells
    // of three radii) and its search boxes; larger agents still find their neighbours.
    float maxRadius = std::max(m.settings.agentRadius, 0.1f);
    if (!m.crowd || !m.crowd->init(m.maxAgents, maxRadius, m.mesh)) {
        engine().log.warning("NavMeshSurface on \"" + objectPath(m.surface->gameObject()) +
                             "\": out of memory for its agents");
        dtFreeCrowd(m.crowd);
        m.crowd = nullptr;
        return;
    }
    for (int q = 1; q <= 4; ++q) {
        dtObstacleAvoidanceParams p = *m.crowd->getObstacleAvoidanceParams(q);
        p.adaptiveDivs = kAvoidance[q].divisions;
        p.adaptiveRings = kAvoidance[q].rings;
        p.adaptiveDepth = kAvoidance[q].depth;
        m.crowd->setObstacleAvoidanceParams(q, &p);
    }
}

// --- agents ---------------------------------------------------------------------------

void NavWorld::addAgent(NavMeshAgent& component) {
    AgentRecord& a = component.record_;
    a = AgentRecord{};
    a.component = &component;
    a.transform = &component.transform();
    a.requested = component.destination;
    // A destination that scene data gives is where it sets off for.
    a.wantsDestination = component.destination != Vec3(0);
    a.bodyAt = static_cast<std::uint32_t>(handleTable().changeCount()) - 1;  // not looked for yet
    agents_.push_back(&a);
    ++unplaced_;
}

void NavWorld::removeAgent(NavMeshAgent& component) {
    AgentRecord* a = &component.record_;
    detach(*a);
    a->component = nullptr;
    --unplaced_;
    std::erase(agents_, a);
}

Rigidbody* NavWorld::bodyOf(AgentRecord& a) {
    auto now = static_cast<std::uint32_t>(handleTable().changeCount());
    if (a.bodyAt != now) {
        a.body = a.component->GetComponent<Rigidbody>();
        a.bodyAt = now;
    }
    return a.body;
}

void NavWorld::detach(AgentRecord& a) {
    if (!a.mesh) return;
    if (a.mesh->crowd) a.mesh->crowd->removeAgent(a.index);
    std::erase(a.mesh->agents, &a);
    a.mesh = nullptr;
    a.index = -1;
    a.arrived = false;
    ++unplaced_;
}

void NavWorld::configure(AgentRecord& a) {
    a.settingsChanged = false;
    dtCrowdAgentParams params = paramsOf(*a.component);
    a.mesh->crowd->updateAgentParameters(a.index, &params);
}

bool NavWorld::place(AgentRecord& a, Vec3 feet, bool teleport) {
    NavMeshAgent& c = *a.component;
    float ext[3] = {c.radius_ * 2, c.height_, c.radius_ * 2};
    for (auto& mp : meshes_) {
        MeshRecord& m = *mp;
        if (!m.active || !m.crowd) continue;
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(m.query->findNearestPoly(&feet.x, ext, m.crowd->getFilter(0), &ref, nearest)) || !ref)
            continue;
        dtCrowdAgentParams params = paramsOf(c);
        int index = m.crowd->addAgent(nearest, &params);
        if (index < 0) {
            if (!a.warned)
                engine().log.warning("NavMeshAgent on \"" + objectPath(c.gameObject()) + "\": the navigation area \"" +
                                     objectPath(m.surface->gameObject()) + "\" has room for " +
                                     std::to_string(m.maxAgents) + " agents (maxAgents)");
            a.warned = true;
            return false;
        }
        a.mesh = &m;
        a.index = index;
        a.warned = false;
        --unplaced_;
        a.arrived = false;
        m.agents.push_back(&a);
        a.settingsChanged = false;  // the crowd has them
        float dx = nearest[0] - feet.x, dz = nearest[2] - feet.z;
        if (teleport && c.updatePosition_ && dx * dx + dz * dz > 1e-4f)
            c.transform().setPosition(Vec3(nearest[0], nearest[1] + c.baseOffset_, nearest[2]));
        // A destination given before it stood on the mesh is asked for now.
        if (a.wantsDestination) setDestination(a, c.destination);
        return true;
    }
    return false;
}

bool NavWorld::setDestination(AgentRecord& a, Vec3 target) {
    NavMeshAgent& c = *a.component;
    auto commit = [&] {
        c.destination = target;
        a.requested = target;
        a.wantsDestination = true;
    };
    if (!a.mesh) {
        commit();
        return false;
    }
    MeshRecord& m = *a.mesh;
    const dtCrowdAgent* ca = m.crowd->getAgent(a.index);
    if (a.arrived && c.stoppingDistance_ > 0 && dtVdist(ca->npos, &target.x) <= c.stoppingDistance_) {
        commit();
        return true;
    }
    // The target may stand a little off the mesh (an animal's centre, a dog beside a wall).
    float ext[3] = {std::max(c.radius_ * 2, 1.0f), std::max(c.height_, 2.0f), std::max(c.radius_ * 2, 1.0f)};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m.query->findNearestPoly(&target.x, ext, m.crowd->getFilter(0), &ref, nearest)) || !ref) {
        a.requested = c.destination;  // a field set to such a place is not asked for again each step
        return false;
    }
    commit();
    a.arrived = false;
    return m.crowd->requestMoveTarget(a.index, ref, nearest);
}

void NavWorld::resetPath(AgentRecord& a) {
    if (a.mesh) a.mesh->crowd->resetMoveTarget(a.index);
    a.arrived = false;
    a.wantsDestination = false;
}

bool NavWorld::warp(AgentRecord& a, Vec3 position) {
    NavMeshAgent& c = *a.component;
    detach(a);
    Vec3 feet = position;
    if (!place(a, feet, false)) return false;
    resetPath(a);
    const dtCrowdAgent* ca = a.mesh->crowd->getAgent(a.index);
    c.transform().setPosition(Vec3(ca->npos[0], ca->npos[1] + c.baseOffset_, ca->npos[2]));
    a.requested = c.destination;
    return true;
}

const dtCrowdAgent* NavWorld::crowdAgent(const AgentRecord& a) const {
    return a.mesh && a.mesh->crowd ? a.mesh->crowd->getAgent(a.index) : nullptr;
}

// --- queries --------------------------------------------------------------------------

bool NavWorld::calculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    constexpr int kMaxPolys = 256, kMaxCorners = 64;
    // How far off the mesh an end may be: a body's centre above it, a place by a wall.
    const float ext[3] = {2, 4, 2};
    corners.clear();
    for (const auto& mp : meshes_) {
        const MeshRecord& m = *mp;
        if (!m.active || !m.query) continue;
        dtQueryFilter filter;
        dtPolyRef start = 0, end = 0;
        float a[3], b[3];
        if (dtStatusFailed(m.query->findNearestPoly(&from.x, ext, &filter, &start, a)) || !start) continue;
        if (dtStatusFailed(m.query->findNearestPoly(&to.x, ext, &filter, &end, b)) || !end) continue;
        dtPolyRef polys[kMaxPolys];
        int count = 0;
        if (dtStatusFailed(m.query->findPath(start, end, a, b, &filter, polys, &count, kMaxPolys)) || count == 0)
            continue;
        // A partial path ends on the polygon nearest the goal; the straight path
        // stops on that polygon's edge nearest the goal.
        float points[kMaxCorners * 3];
        int n = 0;
        if (dtStatusFailed(m.query->findStraightPath(a, b, polys, count, points, nullptr, nullptr, &n, kMaxCorners)))
            continue;
        for (int i = 0; i < n; ++i) corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
        return n > 0;
    }
    return false;
}

// --- each step ------------------------------------------------------------------------

void NavWorld::flush(bool warn) {
    if (!pendingSurfaces_.empty()) {
        std::vector<Ref<NavMeshSurface>> pending;
        pending.swap(pendingSurfaces_);
        for (const Ref<NavMeshSurface>& s : pending)
            if (NavMeshSurface* surface = s.get(); surface && !meshOf(*surface)) build(*surface);
    }
    // Areas gone, switched off or on.
    for (std::size_t i = 0; i < meshes_.size();) {
        MeshRecord& m = *meshes_[i];
        NavMeshSurface* s = m.surface.get();
        bool now = s && m.mesh && s->isActiveAndEnabled();
        if (now != m.active) {
            m.active = now;
            if (now) activate(m);
            else
                for (AgentRecord* a : std::vector<AgentRecord*>(m.agents)) detach(*a);
        }
        if (!s) meshes_.erase(meshes_.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
    for (std::size_t i = 0; unplaced_ > 0 && i < agents_.size(); ++i) {
        AgentRecord& a = *agents_[i];
        if (a.mesh) continue;
        if (place(a, feetOf(a), true) || !warn || a.warned) continue;
        NavMeshAgent& c = *a.component;
        engine().log.warning("NavMeshAgent on \"" + objectPath(c.gameObject()) +
                             "\" is not on a navigation mesh (none within " + std::to_string(c.radius_ * 2) +
                             " m across and " + std::to_string(c.height_) + " m up or down); it cannot move");
        a.warned = true;
    }
}

void NavWorld::step(float dt) {
    flush(true);
    for (auto& mp : meshes_) {
        MeshRecord& m = *mp;
        if (!m.active || !m.crowd || m.agents.empty()) continue;
        const dtQueryFilter* filter = m.crowd->getFilter(0);
        // The agents stand where their objects ended up; what the game changed goes in.
        for (AgentRecord* a : m.agents) {
            NavMeshAgent& c = *a->component;
            if (a->settingsChanged) configure(*a);
            if (c.updatePosition_) {
                dtCrowdAgent* ca = m.crowd->getEditableAgent(a->index);
                Vec3 feet = feetOf(*a);
                float dx = feet.x - ca->npos[0], dz = feet.z - ca->npos[2];
                if (dx * dx + dz * dz > kResyncDistance * kResyncDistance) {
                    ca->corridor.movePosition(&feet.x, m.query, filter);
                    dtVcopy(ca->npos, ca->corridor.getPos());
                }
            }
            if (c.destination != a->requested) setDestination(*a, c.destination);
        }
        m.crowd->update(dt, nullptr);
        for (AgentRecord* a : m.agents) drive(*a, dt);
    }
}

void NavWorld::drive(AgentRecord& a, float dt) {
    NavMeshAgent& c = *a.component;
    dtCrowd& crowd = *a.mesh->crowd;
    const dtCrowdAgent& ca = *crowd.getAgent(a.index);
    c.velocity = Vec3(ca.vel[0], ca.vel[1], ca.vel[2]);

    if (ca.targetState == DT_CROWDAGENT_TARGET_VALID) {
        c.remainingDistance = pathLength(ca);
        if (c.stoppingDistance_ > 0 && ca.ncorners > 0 && (ca.cornerFlags[ca.ncorners - 1] & DT_STRAIGHTPATH_END) &&
            c.remainingDistance <= c.stoppingDistance_) {
            crowd.resetMoveTarget(a.index);
            a.arrived = true;
        }
    } else if (a.arrived) {
        c.remainingDistance = dtVdist(ca.npos, &a.requested.x);
    } else if (!isPending(ca)) {
        c.remainingDistance = std::numeric_limits<float>::infinity();
    }

    if (c.updatePosition_) {
        Vec3 target(ca.npos[0], ca.npos[1] + c.baseOffset_, ca.npos[2]);
        Rigidbody* rb = bodyOf(a);
        // The body moves the object while it is in the physics world (switched on; the
        // object is active while the agent is on a mesh).
        if (rb && rb->simulated()) {
            if (!rb->isKinematic()) rb->setVelocity(Vec3(ca.vel[0], rb->velocity().y, ca.vel[2]));
            else rb->MovePosition(target);
        } else {
            c.transform().setPosition(target);
        }
    }
    if (c.updateRotation_) {
        float across = std::hypot(ca.vel[0], ca.vel[2]);
        if (across > kTurnSpeed) {
            Transform& t = c.transform();
            float yaw = quatToEuler(t.rotation()).y;
            float want = std::atan2(ca.vel[0], ca.vel[2]) * kRad2Deg;
            float turn = std::remainder(want - yaw, 360.0f);
            float most = c.angularSpeed_ * dt;
            Quat q = angleAxis(yaw + std::clamp(turn, -most, most), kUp);
            Rigidbody* rb = bodyOf(a);
            if (rb && rb->simulated()) rb->MoveRotation(q);
            else t.setRotation(q);
        }
    }
}

}  // namespace hound::nav
