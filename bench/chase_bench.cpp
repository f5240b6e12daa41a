// The chase: N animals on rigid bodies, steered by a navigation crowd toward a dog
// that circles the field, each casting a line-of-sight ray at the dog every physics
// step. The same work runs through our engine's scene objects and components; with
// --raw on Bullet and DetourCrowd alone, as they come; or with --raw-same on Bullet
// and DetourCrowd alone with every algorithm the engine puts in place of Bullet's
// (the sweep-and-prune broadphase, the per-layer ray index with exact rays at
// spheres, capsules and boxes, the capsule-box contacts, no contacts gathered where
// nothing listens). It prints one line of figures:
//   build/bench/chase --n N [--raw | --raw-same] [--layout FILE]
// Targets: the engine at most 1.0 × raw and 1.05 × raw-same at every N (the engine's
// layer over the same algorithms costs nothing); 1,000 animals in 3 ms a frame.
#include <CLI/CLI.hpp>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/CapsuleBoxAlgorithm.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayIndex.h"
#include "engine/physics/ShapeRays.h"
#include "engine/scene/SceneManager.h"
#include "support/ChaseWorkload.h"

namespace {

using namespace hound::chase;
using Clock = std::chrono::steady_clock;
// Set during static initialisation, before main runs, so the setup figure also covers option
// parsing, reading the layout and building the scene.
const Clock::time_point g_processStart = Clock::now();

// Frames run before timing starts, and frames timed. print() picks its 99th percentile by a fixed
// index that fits 1,200 samples, so the two must change together.
constexpr int kWarmUp = 120, kMeasured = 1200;

// Steps due by the end of frame f, as the engine's clock counts them.
std::uint64_t stepsDue(int frame) {
    // The small term keeps a quotient that should be whole from being floored one too low by
    // rounding. With frames of 1/60 s and steps of 1/50 s, for example, frame 6 should give 5 even
    // if the division yields 4.9999999999.
    return static_cast<std::uint64_t>(std::floor(static_cast<double>(frame) * kFrame / kStep + 1e-9));
}

// Linux reports the peak resident size in kB on the VmHWM line; stod skips the blanks after the
// six-character label and stops at the unit. The result is 0 where the file or the line is
// missing.
double peakResidentMegabytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    std::vector<double> frameMs;  // the measured frames
    // Setup runs from process start to the start of frame 1, so it includes the navigation mesh
    // build that is also reported separately.
    double setupMs = 0, navBuildMs = 0;
    // Counted over the whole run, warm-up included, and summed over the animals. Equal work in two
    // modes should give close totals, which makes it a check on the comparison.
    long long losHits = 0;
};

// One frame, kept out of line so that a profiler can count the frames alone
// (valgrind --toggle-collect='*runFrame*').
template <class F>
[[gnu::noinline]] void runFrame(F& frame, int f) {
    frame(f);
}

// Runs 1,320 frames of `frame` and times the measured ones from one start to the next.
template <class F>
void measure(Figures& out, F&& frame) {
    // One start more than there are frames: the extra one closes the last frame. Reserving up
    // front keeps the vector from reallocating inside the timed loop.
    std::vector<Clock::time_point> starts;
    starts.reserve(kWarmUp + kMeasured + 1);
    for (int f = 1; f <= kWarmUp + kMeasured + 1; ++f) {
        starts.push_back(Clock::now());
        // The first start is also the end of setup, so the figure excludes the first frame itself.
        if (f == 1) out.setupMs = ms(starts[0] - g_processStart);
        if (f <= kWarmUp + kMeasured) runFrame(frame, f);
    }
    // Frame f began at starts[f - 1] and ended at starts[f]. The first measured frame, 121, is
    // starts[121] - starts[120], and the last, 1320, ends at the extra start. The loop's own small
    // overhead falls inside the samples.
    for (int f = kWarmUp + 1; f <= kWarmUp + kMeasured; ++f)
        out.frameMs.push_back(ms(starts[static_cast<std::size_t>(f)] - starts[static_cast<std::size_t>(f - 1)]));
}

void print(const char* mode, int n, Figures& f) {
    double sum = 0;
    for (double x : f.frameMs) sum += x;
    // Sorts a copy, which leaves the samples in frame order in the caller's figures.
    std::vector<double> sorted = f.frameMs;
    std::sort(sorted.begin(), sorted.end());
    // Nearest-rank percentile: 0.99 × 1200 = 1188, so the 1188th smallest sample, at index 1187.
    // Twelve frames are slower or equal.
    std::printf("%s N=%d mean_ms=%.4f p99_ms=%.4f rss_mb=%.1f setup_ms=%.1f navbuild_ms=%.1f los_hits=%lld\n", mode, n,
                sum / kMeasured, sorted[1187], peakResidentMegabytes(), f.setupMs, f.navBuildMs, f.losHits);
}

}  // namespace

// --- through the engine -----------------------------------------------------------------

namespace hound {
namespace {

// Writes a throwaway project for the layout, plays it through Game and prints the figures. Failure
// to make the folder returns 1; a failed prepare or start throws, and main reports it.
int runEngine(const Layout& layout, int n) {
    chase::registerClasses();
    std::string dir = (std::filesystem::temp_directory_path() / "hound-chase-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so dir must be a writable buffer and holds
    // the real folder name only after this call.
    if (!mkdtemp(dir.data())) return 1;
    std::filesystem::path assets(dir);
    chase::writeProject(assets, layout, n);

    Figures figures;
    {
        // The enclosing block destroys the game before its assets folder is removed. The figures
        // live outside it so that they survive for printing.
        RunOptions options;
        options.scene = "Chase";
        options.assetsRoot = assets;
        Game game(options);
        Engine& e = game.engine();
        // Silenced before prepare, so that log output adds nothing to the setup or frame times.
        e.log.setEnabled(false);
        if (Status prepared = game.prepare(); !prepared) throw std::runtime_error(prepared.message());
        if (Status started = game.startScene(); !started) throw std::runtime_error(started.message());
        figures.navBuildMs = e.system<Navigation>().stats().buildSeconds * 1000;
        // The frame number is ignored because the engine's own clock decides how many physics
        // steps each frame takes; the raw run has to work that out with stepsDue.
        measure(figures, [&](int) { e.frame(); });
        auto* dog = GameObject::Find("Dog")->GetComponent<chase::ChaseDog>();
        figures.losHits = dog->losHits;
    }
    std::filesystem::remove_all(assets);
    print("hound", n, figures);
    return 0;
}

}  // namespace
}  // namespace hound

// --- with the libraries alone --------------------------------------------------------------

namespace raw {

using namespace hound::chase;

// Collision groups, and for --raw-same the layers of the ray index: the field, the
// dog, the animals.
constexpr int kWorld = 1, kDog = 2, kAnimals = 4;

// A ray that meets what its mask names, nearest first (Bullet's broadphase ray test).
struct Ray final : btCollisionWorld::ClosestRayResultCallback {
    Ray(const btVector3& from, const btVector3& to, int mask) : ClosestRayResultCallback(from, to), mask(mask) {}
    // Replaces Bullet's two-way filter test with a one-way one: only the object's group is
    // compared with the ray's mask, and the object's own mask has no say.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return (proxy->m_collisionFilterGroup & mask) != 0; }
    int mask;
};

// Box surfaces with their fronts out, as Recast reads triangles.
void addBox(std::vector<float>& v, std::vector<int>& t, btVector3 c, btVector3 h) {
    // Each of the six faces gets its own four corners and two triangles, so a box adds 24 vertices
    // and 12 triangles. Indices continue from what v already holds, which lets many boxes share
    // the two lists.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // The other two axes in cyclic order, so that u cross w points along the positive face
            // axis. For axis 1 (y), u is 2 (z) and w is 0 (x).
            int u = (axis + 1) % 3, w = (axis + 2) % 3;
            auto corner = [&](float su, float sw) {
                btVector3 p = c;
                p[axis] += side * h[axis];
                p[u] += su * h[u];
                p[w] += sw * h[w];
                v.insert(v.end(), {p.x(), p.y(), p.z()});
                return static_cast<int>(v.size() / 3 - 1);
            };
            // Corners go round the face in order, so the two triangles below share the diagonal
            // from a to cc and cover it exactly.
            int a = corner(-1, -1), b = corner(1, -1), cc = corner(1, 1), d = corner(-1, 1);
            btVector3 n(0, 0, 0);
            n[axis] = side;
            auto tri = [&](int i0, int i1, int i2) {
                btVector3 p0(v[3 * i0], v[3 * i0 + 1], v[3 * i0 + 2]), p1(v[3 * i1], v[3 * i1 + 1], v[3 * i1 + 2]),
                    p2(v[3 * i2], v[3 * i2 + 1], v[3 * i2 + 2]);
                // Compares the winding with the outward normal and swaps two corners if they
                // disagree. On a top face (y, side 1) the order a, b, cc already gives an upward
                // normal and stays; on the bottom face it is swapped. Recast judges slope from
                // this normal, so a ground top wound the wrong way would not be walkable.
                if ((p1 - p0).cross(p2 - p0).dot(n) < 0) std::swap(i1, i2);
                t.insert(t.end(), {i0, i1, i2});
            };
            tri(a, b, cc);
            tri(a, cc, d);
        }
}

// Turns the triangles into a single-tile Detour mesh: voxels, walkable spans, regions, contours,
// polygons, then Detour's packed data. Each stage reads the one before it, so the order is fixed.
// The caller owns the result and frees it with dtFreeNavMesh.
dtNavMesh* buildNavMesh(const std::vector<float>& verts, const std::vector<int>& tris) {
    const Settings& k = settings();
    rcConfig cfg{};
    cfg.cs = k.cellSize;
    cfg.ch = k.cellHeight;
    cfg.walkableSlopeAngle = k.maxSlope;
    // Metres become whole cells, rounded to the strict side: height and radius up, climb down.
    // With cells 0.2 m high, a 0.5 m climb would become 2 cells, not 3, so no step higher than
    // allowed is accepted.
    cfg.walkableHeight = static_cast<int>(std::ceil(k.agentHeight / k.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(k.maxClimb / k.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(k.agentRadius / k.cellSize));
    cfg.maxEdgeLen = static_cast<int>(k.maxEdgeLength / k.cellSize);
    cfg.maxSimplificationError = k.maxSimplificationError;
    cfg.minRegionArea = k.minRegionArea;
    cfg.mergeRegionArea = k.mergeRegionArea;
    cfg.maxVertsPerPoly = k.verticesPerPolygon;
    cfg.detailSampleDist = k.detailSampleDistance;
    cfg.detailSampleMaxError = k.detailSampleMaxError;
    int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    // The grid size is derived from these bounds, so they must be filled in first.
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    rcContext ctx(false);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Zero is Recast's unwalkable area; the next call marks only the triangles whose slope is
    // within the limit.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    // The filters run on the solid spans before compaction, because the compact field is built
    // from the spans still marked walkable.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    // Pulls the walkable area in by the agent's radius, so that a path for the agent's centre
    // keeps its body clear of walls and edges.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    // The region builder grows its regions from this distance field, so it cannot come later. The
    // border size of 0 below suits a mesh made of one tile.
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // The detail mesh samples heights from the compact field, which is why that field is freed
    // only after this call.
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    // Detour's query filter rejects polygons whose flags share no bit with its include flags, so
    // walkable polygons need a non-zero flag to be found or crossed.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour takes these three in metres, unlike the cell counts given to Recast above.
    p.walkableHeight = k.agentHeight;
    p.walkableRadius = k.agentRadius;
    p.walkableClimb = k.maxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Packs everything into one newly allocated block, so both Recast meshes can be freed straight
    // afterwards.
    dtCreateNavMeshData(&p, &data, &size);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    dtNavMesh* mesh = dtAllocNavMesh();
    // The flag hands the block to the mesh, which frees it along with itself; nothing here may
    // free data.
    mesh->init(data, size, DT_TILE_FREE_DATA);
    return mesh;
}


// The algorithms the engine puts in place of Bullet's, for --raw-same.
struct EngineAlgorithms {
    hound::physics::CapsuleBoxAlgorithm::CreateFunc capsuleBox, boxCapsule;
    hound::physics::RayIndex rays;
    // Held by pointer so that an entry's address stays the same when the vector grows, since the
    // index is given a reference to the entry itself.
    std::vector<std::unique_ptr<hound::physics::RayIndex::Entry>> entries;

    // The object and layer bits are filled in before insertion. The caller keeps ownership of the
    // object, which must outlive its use in the index.
    void index(btCollisionObject& o, int layer, bool moves) {
        entries.push_back(std::make_unique<hound::physics::RayIndex::Entry>());
        entries.back()->object = &o;
        entries.back()->layerBits = static_cast<unsigned>(layer);
        rays.insert(*entries.back(), moves);
    }
    // The nearest thing on the layers of `mask` that the ray from `from` along unit
    // `dir` meets within `length` metres, or null.
    const btCollisionObject* cast(const btVector3& from, const btVector3& dir, float length, unsigned mask) {
        const btCollisionObject* nearest = nullptr;
        // Starts at the full length, so anything farther is rejected from the outset; a negative
        // distance counts as a miss. Entries met at 12, 7 and 9 m leave the one at 7.
        float best = length;
        rays.query(mask, from, dir, length, [&](hound::physics::RayIndex::Entry& e) {
            btVector3 n;
            float t = hound::physics::enterShape(*e.object, from, dir, n);
            if (t >= 0 && t <= best) {
                best = t;
                nearest = e.object;
            }
        });
        return nearest;
    }
};

// `same`: with the engine's algorithms; otherwise with Bullet's own.
int run(const Layout& layout, int n, bool same) {
    const Settings& k = settings();
    Figures figures;
    // Declared before the dispatcher and the world, and therefore destroyed after them.
    EngineAlgorithms ours;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    std::unique_ptr<btBroadphaseInterface> broadphase;
    if (same) {
        // Registered before the world holds any objects, so that every capsule-box pair gets this
        // algorithm from its first contact.
        hound::physics::CapsuleBoxAlgorithm::registerOn(dispatcher, ours.capsuleBox, ours.boxCapsule);
        broadphase = hound::physics::makeBroadphase();
    } else {
        broadphase = std::make_unique<btDbvtBroadphase>();
    }
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, broadphase.get(), &solver, &configuration);
    // Only active objects have their bounds refreshed in a step, which spares the static field
    // that work.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -k.gravity, 0));

    // The field: ground and boxes, static; and its triangles for the navigation mesh.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<float> verts;
    std::vector<int> tris;
    auto addStatic = [&](btVector3 centre, btVector3 half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        o->setFriction(k.friction);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get(), kWorld, kDog | kAnimals);
        // A sleeping object is not active, so the world skips it when it refreshes bounds.
        o->forceActivationState(ISLAND_SLEEPING);
        if (same) ours.index(*o, kWorld, false);
        statics.push_back(std::move(o));
        addBox(verts, tris, centre, half);
    };
    // The ground is 200 m square and 1 m thick with its top at y = 0; the boxes are 2 m high and
    // stand on it.
    addStatic(btVector3(0, -0.5f, 0), btVector3(100, 0.5f, 100));
    for (const Layout::Box& b : layout.boxes) addStatic(btVector3(b.cx, 1, b.cz), btVector3(b.hx, 1, b.hz));

    // The dog: kinematic.
    btCapsuleShape capsule(k.radius, k.height - 2 * k.radius);
    // Zero mass and no motion state: the dog is moved only by the transforms set in each step. Its
    // capsule is shared with the animals.
    btRigidBody dog(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &capsule));
    dog.setCollisionFlags(dog.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    dog.setFriction(k.friction);
    dog.setCcdMotionThreshold(k.ccdMotionThreshold);
    dog.setCcdSweptSphereRadius(k.ccdSweptSphereRadius);
    dog.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(40, 1, 0)));
    dog.setInterpolationWorldTransform(dog.getWorldTransform());
    // Bullet's default filter needs each side's mask to name the other's group. The field names
    // the dog, but the dog names only the animals, so dog and field form no pair.
    world.addRigidBody(&dog, kDog, kAnimals);
    dog.forceActivationState(DISABLE_DEACTIVATION);
    if (same) ours.index(dog, kDog, true);

    // The animals: dynamic, upright, frictionless, awake.
    std::vector<std::unique_ptr<btRigidBody>> animals;
    btVector3 inertia;
    // Computed once, since all the animals share one shape and one mass.
    capsule.calculateLocalInertia(k.animalMass, inertia);
    for (int i = 0; i < n; ++i) {
        const Layout::Spawn& s = layout.spawns[static_cast<std::size_t>(i)];
        auto b = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(k.animalMass, nullptr, &capsule, inertia));
        // The origin is the capsule's centre, so half the height puts the feet at y = 0.
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(s.x, k.height / 2, s.z)));
        b->setInterpolationWorldTransform(b->getWorldTransform());
        b->setFriction(k.animalFriction);
        b->setDamping(k.linearDamping, k.angularDamping);
        b->setCcdMotionThreshold(k.ccdMotionThreshold);
        b->setCcdSweptSphereRadius(k.ccdSweptSphereRadius);
        // A zero angular factor stops contacts from tipping or spinning the bodies, and with no
        // spin the gyroscopic term would be wasted work.
        if (!k.animalsTurn) {
            b->setAngularFactor(btVector3(0, 0, 0));
            b->setFlags(b->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        }
        world.addRigidBody(b.get(), kAnimals, kWorld | kDog | kAnimals);
        b->forceActivationState(DISABLE_DEACTIVATION);
        if (same) ours.index(*b, kAnimals, true);
        animals.push_back(std::move(b));
    }

    auto buildStart = Clock::now();
    dtNavMesh* mesh = buildNavMesh(verts, tris);
    figures.navBuildMs = ms(Clock::now() - buildStart);
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // The second argument caps the nodes a path search may use.
    query->init(mesh, 2048);
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(n, k.agentRadius, mesh);
    const dtQueryFilter* filter = crowd->getFilter(0);
    dtCrowdAgentParams params{};
    params.radius = k.radius;
    params.height = k.height;
    params.maxAcceleration = k.agentAcceleration;
    params.maxSpeed = k.agentSpeed;
    params.collisionQueryRange = k.agentQueryRange;
    params.pathOptimizationRange = k.agentPathOptimizationRange;
    // Neither obstacle avoidance nor separation is asked of the crowd, so it is the contacts in
    // Bullet that keep the animals apart.
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    // Half-sizes of the box searched for a nearby polygon: two radii sideways and one body height
    // up and down.
    const float extents[3] = {2 * k.radius, k.height, 2 * k.radius};
    std::vector<int> agents;
    for (auto& b : animals) {
        btVector3 p = b->getWorldTransform().getOrigin();
        float feet[3] = {p.x(), p.y() - k.height / 2, p.z()}, nearest[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(feet, extents, filter, &ref, nearest);
        // Agents are added in the order of the animals, so the same index i names an animal's body
        // and its agent throughout the step.
        agents.push_back(crowd->addAgent(nearest, &params));
    }

    std::uint64_t steps = 0;
    auto step = [&]() {
        ++steps;
        // The dog first, where the animals' rays will meet it.
        DogPose d = dogAt(steps);
        btVector3 dogNow(d.x, 1, d.z);
        // A turn about the y axis as a quaternion, which takes half the angle. A yaw of 90 degrees
        // gives y and w of about 0.707.
        dog.setWorldTransform(btTransform(btQuaternion(0, std::sin(d.yaw / 2), 0, std::cos(d.yaw / 2)), dogNow));
        // Bullet derives a kinematic body's velocity from the gap between these two transforms.
        // Making them equal leaves it zero, so the dog is placed rather than swept.
        dog.setInterpolationWorldTransform(dog.getWorldTransform());
        // The rays below run before stepSimulation would refresh the bounds, so without this
        // Bullet's ray test would look for the dog at its previous place.
        world.updateSingleAabb(&dog);
        for (int i = 0; i < n; ++i) {
            // Spreads the replanning: each animal asks once every kReplanSpread steps, and
            // different animals on different steps. With a spread of 10, step 23 would serve
            // animals 3, 13, 23 and so on.
            if (static_cast<std::uint64_t>(i) % kReplanSpread == steps % kReplanSpread) {
                float target[3] = {d.x, 1, d.z}, nearest[3];
                dtPolyRef ref = 0;
                query->findNearestPoly(target, extents, filter, &ref, nearest);
                // A zero ref means no polygon lay within the search box; the agent then keeps its
                // earlier target.
                if (ref) crowd->requestMoveTarget(agents[static_cast<std::size_t>(i)], ref, nearest);
            }
            btVector3 from = animals[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin();
            btVector3 dir = (dogNow - from).normalized();
            if (same) {
                // The mask leaves the animals out, so neither the caster nor its neighbours block
                // the ray. It counts only if the dog is nearer than any field box in the way.
                if (ours.cast(from, dir, kRayLength, kWorld | kDog) == &dog) ++figures.losHits;
            } else {
                Ray ray(from, from + dir * kRayLength, kWorld | kDog);
                world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
                if (ray.hasHit() && ray.m_collisionObject == &dog) ++figures.losHits;
            }
        }
        // The crowd takes the animals where their bodies are, steers, and hands the bodies its velocity.
        for (int i = 0; i < n; ++i) {
            dtCrowdAgent* a = crowd->getEditableAgent(agents[static_cast<std::size_t>(i)]);
            btVector3 p = animals[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin();
            float feet[3] = {p.x(), p.y() - k.height / 2, p.z()};
            float dx = feet[0] - a->npos[0], dz = feet[2] - a->npos[2];
            // Compares squared distance, so the threshold is 1 mm. Beyond it the corridor is moved
            // to the body, and the agent takes the corridor's position rather than the body's,
            // which keeps it on the mesh.
            if (dx * dx + dz * dz > 1e-6f) {
                a->corridor.movePosition(feet, query, filter);
                dtVcopy(a->npos, a->corridor.getPos());
            }
        }
        crowd->update(static_cast<float>(kStep), nullptr);
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(agents[static_cast<std::size_t>(i)]);
            btRigidBody& b = *animals[static_cast<std::size_t>(i)];
            // Only the horizontal velocity comes from the crowd. The body keeps its own vertical
            // velocity, or gravity would be undone in every step.
            b.setLinearVelocity(btVector3(a->vel[0], b.getLinearVelocity().y(), a->vel[2]));
            b.activate(true);
        }
        // With zero substeps allowed, Bullet advances once by exactly the time given, with no
        // leftover time carried over and no interpolation.
        world.stepSimulation(static_cast<float>(kStep), 0, static_cast<float>(kStep));
        // What moves stands elsewhere now; nothing listens for contacts.
        if (same) ours.rays.staleMoving();
    };

    // Catches up to the steps due by the end of the frame, so a frame may run none, one or
    // several. The step counter lives outside the lambda and carries over between frames.
    measure(figures, [&](int frame) {
        while (steps < stepsDue(frame)) step();
    });

    // The bodies, statics and shapes were declared after the world and are destroyed before it, so
    // they must leave it while both still exist.
    for (auto& b : animals) world.removeRigidBody(b.get());
    world.removeRigidBody(&dog);
    for (auto& o : statics) world.removeCollisionObject(o.get());
    // The crowd and the query refer to the mesh, so the mesh goes last.
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    print(same ? "raw-same" : "raw", n, figures);
    return 0;
}

}  // namespace raw

int main(int argc, char** argv) {
    CLI::App cli{"The chase benchmark"};
    int n = 12;
    bool stock = false, same = false;
    std::string layoutFile = hound::chase::defaultLayoutFile().string();
    cli.add_option("--n", n, "animals (12, 100 or 1000)")->check(CLI::Range(1, 1000));
    auto* rawFlag = cli.add_flag("--raw", stock, "the same work on Bullet and DetourCrowd alone");
    // The two raw flags exclude each other, so when --raw is given, same stays false and run()
    // uses Bullet's own algorithms.
    cli.add_flag("--raw-same", same, "the same work on Bullet and DetourCrowd alone, with the engine's algorithms")
        ->excludes(rawFlag);
    cli.add_option("--layout", layoutFile, "the obstacle and spawn layout");
    // This macro returns from main itself on a bad option or on --help.
    CLI11_PARSE(cli, argc, argv);
    try {
        Layout layout = readLayout(layoutFile);
        // Both runs take the first n spawns, and the raw run indexes them without a check of its
        // own.
        if (layout.spawns.size() < static_cast<std::size_t>(n)) throw std::runtime_error("the layout has too few spawns");
        return stock || same ? raw::run(layout, n, same) : hound::runEngine(layout, n);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chase: %s\n", e.what());
        return 1;
    }
}
