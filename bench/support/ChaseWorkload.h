#pragma once
// The chase workload: N animals on rigid bodies, steered by a navigation crowd toward a dog that circles the field, each
// casting a line-of-sight ray at the dog every physics step. Its benchmark runs it
// through the engine and on the libraries alone; a test pins where it ends.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/math.h"

namespace hound {

class NavMeshAgent;

namespace chase {

inline constexpr double kStep = 0.02;       // s, one physics step
inline constexpr double kFrame = 1.0 / 60;  // s of game time a frame
inline constexpr float kRayLength = 30;     // m
inline constexpr int kReplanSpread = 25;    // steps: every animal replans every 0.5 s

// The obstacles and spawns of bench/data/bench-layout.txt.
struct Layout {
    struct Box {
        float cx, cz, hx, hz;
    };
    struct Spawn {
        float x, z;
    };
    std::vector<Box> boxes;
    std::vector<Spawn> spawns;
};

Layout readLayout(const std::string& file);


// The layout file beside the benchmarks.
std::filesystem::path defaultLayoutFile();

// What the workload asks of the bodies, the crowd and the navigation mesh, and what
// the engine makes of it where the workload leaves it open. Every mode reads them
// here: the engine's scene is written from them, the raw modes hand them to Bullet
// and Detour.
struct Settings {
    float gravity = 9.8f;                    // m/s², down
    float radius = 0.5f, height = 2;         // m: every capsule, end to end
    float animalMass = 50;                   // kg
    float linearDamping = 0.1f, angularDamping = 0.1f;
    float animalFriction = 0;
    float friction = 0.6f;                   // the ground, the boxes and the dog: the engine's default
    // The animals cannot turn, so they have no gyroscopic torque to work out: the
    // engine clears Bullet's flag for that on such bodies.
    bool animalsTurn = false;
    // Bullet's sweep for bodies that move more than an eighth of their thickness in a
    // step, as the engine sets it for a capsule 0.5 m thick to its axis.
    float ccdMotionThreshold = 0.125f, ccdSweptSphereRadius = 0.45f;
    float agentSpeed = 3, agentAcceleration = 8;                  // m/s, m/s²
    float agentQueryRange = 1.5f, agentPathOptimizationRange = 15;  // m: 3 and 30 radii, no avoidance
    // The navigation mesh: metres, degrees, cells.
    float cellSize = 0.3f, cellHeight = 0.2f, maxSlope = 45, agentHeight = 2, maxClimb = 0.4f, agentRadius = 0.6f;
    float maxEdgeLength = 12, maxSimplificationError = 1.3f;
    int minRegionArea = 64, mergeRegionArea = 400, verticesPerPolygon = 6;
    float detailSampleDistance = 1.8f, detailSampleMaxError = 0.2f;
};

const Settings& settings();

// Where the dog stands at the start of step k: 6 m/s round a 40 m circle.
struct DogPose {
    float x, z, yaw;  // yaw in radians
};
DogPose dogAt(std::uint64_t k);


// The dog: a kinematic capsule placed on its circle at the start of every step,
// before the animals look for it, so that their rays meet it where it now stands.
class ChaseDog final : public Behaviour {
public:
    Vec3 position{40, 1, 0};  // where it stands this step
    int losHits = 0;
    void fields(FieldVisitor& v) override;
    void FixedUpdate() override;
};

// An animal: replans toward the dog in its turn, and looks for it along a ray.
class ChaseAnimal final : public Behaviour {
public:
    int index = 0;
    Ref<ChaseDog> dog;
    void fields(FieldVisitor& v) override;
    void Awake() override;
    void FixedUpdate() override;

private:
    Ref<NavMeshAgent> agent_;
    unsigned mask_ = 0;
};

// Registers the game's classes and the two above, once per process.
void registerClasses();

// Writes a project of the workload's three layers and its gravity into `dir`, with
// the scene "Chase" of `n` animals.
void writeProject(const std::filesystem::path& dir, const Layout& layout, int n);

}  // namespace chase
}  // namespace hound
