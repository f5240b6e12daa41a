/*
 * Builds and drives the chase: a layout file gives boxes and spawn points, writeProject() turns
 * them with the shared settings into a project and a scene, and the two behaviours run it step by
 * step. ChaseDog places itself from the step count, then each ChaseAnimal steers toward that
 * position and casts a ray at it, adding its hits to the dog's counter. registerClasses() makes
 * both behaviours known under the names that the scene text uses.
 */
#include "support/ChaseWorkload.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Field.h"

namespace hound::chase {

namespace {

// Nine significant digits are enough to read the same float back, so the scene carries the
// settings exactly: 0.1f is written as 0.100000001.
std::string number(float f) {
    std::ostringstream o;
    o.precision(9);
    o << f;
    return o.str();
}

}  // namespace

// Reads one record a line and skips lines that start with neither keyword. "obstacle cx=4 cz=-2
// hx=1.5 hz=3" becomes the box {4, -2, 1.5, 3}, where hx and hz are half sizes. Throws if the file
// cannot be opened.
Layout readLayout(const std::string& file) {
    Layout l;
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the layout " + file);
    std::string line;
    auto value = [](const std::string& s, const char* key) {
        std::size_t at = s.find(std::string(key) + "=");
        // Skips the key and its "="; stof then stops at the space before the next key.
        return std::stof(s.substr(at + std::char_traits<char>::length(key) + 1));
    };
    while (std::getline(in, line)) {
        if (line.rfind("obstacle ", 0) == 0)
            l.boxes.push_back({value(line, "cx"), value(line, "cz"), value(line, "hx"), value(line, "hz")});
        else if (line.rfind("spawn ", 0) == 0)
            l.spawns.push_back({value(line, "x"), value(line, "z")});
    }
    return l;
}

// Literals are joined at compile time, so the macro has to be a string literal.
std::filesystem::path defaultLayoutFile() { return HOUND_BENCH_DATA_DIR "/bench-layout.txt"; }

const Settings& settings() {
    static const Settings s;
    return s;
}

// Computed from k alone, so no error builds up over a long run. 0.15 rad/s on a 40 m radius is 6
// m/s; k = 50 is t = 1 s, at about (39.55, 5.98). The yaw is negative because a positive turn
// about y leads from x toward -z, while the dog goes from x toward z.
DogPose dogAt(std::uint64_t k) {
    double t = kStep * static_cast<double>(k);
    return {static_cast<float>(40 * std::cos(0.15 * t)), static_cast<float>(40 * std::sin(0.15 * t)),
            static_cast<float>(-0.15 * t)};
}

void ChaseDog::fields(FieldVisitor& v) { v("losHits", losHits); }

void ChaseDog::FixedUpdate() {
    DogPose p = dogAt(engine().time.fixedStepCount());
    position = Vec3(p.x, 1, p.z);
    // A turn about y alone, with the scalar part first and half the angle in both terms.
    transform().setPositionAndRotation(position, Quat(std::cos(p.yaw / 2), 0, std::sin(p.yaw / 2), 0));
    // The animals cast their rays later in this same step, so physics has to learn of the move
    // now.
    Physics::SyncTransforms();
}

void ChaseAnimal::fields(FieldVisitor& v) {
    v("index", index);
    v("dog", dog);
}

void ChaseAnimal::Awake() {
    agent_ = GetComponent<NavMeshAgent>();
    // The animals' own layer is left out, so neither the caster nor another animal can block a
    // ray; boxes still can.
    mask_ = engine().layers.GetMask({"World", "Dog"});
}

void ChaseAnimal::FixedUpdate() {
    ChaseDog& d = *dog;
    std::uint64_t k = engine().time.fixedStepCount();
    // Spreads the replanning over 25 steps: index 30 has remainder 5 and replans at steps 5, 30,
    // 55 and so on.
    if (static_cast<std::uint64_t>(index) % kReplanSpread == k % kReplanSpread) agent_->SetDestination(d.position);
    Vec3 from = transform().position();
    RaycastHit hit;
    // The nearest hit has to be the dog itself, so a box in between, or a dog more than 30 m off,
    // does not count.
    if (Physics::Raycast(from, d.position - from, hit, kRayLength, mask_) && hit.gameObject() == &d.gameObject())
        ++d.losHits;
}

void registerClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAllClasses();
    // The order -100 puts the dog ahead of the animals, which use its position of the current
    // step.
    ClassRegistry::instance().add<ChaseDog, Behaviour>("ChaseDog", -100);
    ClassRegistry::instance().add<ChaseAnimal, Behaviour>("ChaseAnimal");
}

namespace {
// The chase as scene data: the field (a navigation area of ground and boxes), the
// dog and the animals.
std::string chaseScene(const Layout& l, int n) {
    // `n` must not exceed the number of spawns, since they are indexed unchecked below. The ground
    // is 1 m thick and centred at -0.5, so its top lies at y = 0.
    const Settings& k = settings();
    std::ostringstream s;
    s << R"({"objects": [{"name": "Field", "components": [{"type": "NavMeshSurface", "layerMask": ["World"], "cellSize": )"
      << number(k.cellSize) << R"(, "cellHeight": )" << number(k.cellHeight) << R"(, "agentMaxSlope": )"
      << number(k.maxSlope) << R"(, "agentHeight": )" << number(k.agentHeight) << R"(, "agentMaxClimb": )"
      << number(k.maxClimb) << R"(, "agentRadius": )" << number(k.agentRadius) << R"(, "maxEdgeLength": )"
      << number(k.maxEdgeLength) << R"(, "maxSimplificationError": )" << number(k.maxSimplificationError)
      << R"(, "minRegionArea": )" << k.minRegionArea << R"(, "mergeRegionArea": )" << k.mergeRegionArea
      << R"(, "maxVerticesPerPolygon": )" << k.verticesPerPolygon << R"(, "detailSampleDistance": )"
      << number(k.detailSampleDistance) << R"(, "detailSampleMaxError": )" << number(k.detailSampleMaxError)
      << R"(, "partitioning": "Watershed", "maxAgents": )" << n << R"(}], "children": [
        {"name": "Ground", "layer": "World", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [200, 1, 200], "friction": )" << number(k.friction) << "}]}";
    for (const Layout::Box& b : l.boxes) {
        // Half sizes are doubled here; a height of 2 centred at y = 1 stands the box on the
        // ground.
        s << R"(, {"name": "Box", "layer": "World", "position": [)" << number(b.cx) << ", 1, " << number(b.cz)
          << R"(], "components": [{"type": "BoxCollider", "size": [)" << number(2 * b.hx) << ", 2, " << number(2 * b.hz)
          << R"(], "friction": )" << number(k.friction) << "}]}";
    }
    s << R"(]}, {"name": "Dog", "layer": "Dog", "position": [40, 1, 0], "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": )" << number(k.radius)
      << R"(, "height": )" << number(k.height) << R"(, "friction": )" << number(k.friction) << R"(},
        {"type": "ChaseDog"}]})";
    for (int i = 0; i < n; ++i) {
        const Layout::Spawn& sp = l.spawns[static_cast<std::size_t>(i)];
        s << R"(, {"name": "Animal", "layer": "Animals", "position": [)" << number(sp.x) << ", 1, " << number(sp.z)
          << R"(], "components": [
            {"type": "Rigidbody", "mass": )" << number(k.animalMass) << R"(, "drag": )" << number(k.linearDamping)
          << R"(, "angularDrag": )" << number(k.angularDamping) << R"(, "sleepThreshold": 0, "constraints": )"
          << (k.animalsTurn ? "[]" : R"(["FreezeRotation"])") << R"(},
            {"type": "CapsuleCollider", "radius": )" << number(k.radius) << R"(, "height": )" << number(k.height)
          << R"(, "friction": )" << number(k.animalFriction) << R"(},
            {"type": "NavMeshAgent", "speed": )" << number(k.agentSpeed) << R"(, "acceleration": )"
          << number(k.agentAcceleration) << R"(, "radius": )" << number(k.radius) << R"(, "height": )"
          << number(k.height) << R"(, "baseOffset": )" << number(k.height / 2)
          << R"(, "obstacleAvoidanceType": "None", "updateRotation": false},
            {"type": "ChaseAnimal", "index": )"
          << i << R"(, "dog": "Dog:ChaseDog"}]})";
    }
    s << "]}";
    return s.str();
}

}  // namespace

void writeProject(const std::filesystem::path& dir, const Layout& layout, int n) {
    // `dir` must exist, as a stream creates no directory. Gravity is stored as a positive size and
    // negated here to point down.
    std::ofstream(dir / "project.json")
        << R"({"buildList": [{"name": "Chase", "path": "Chase.json"}], "layers": {"8": "World", "9": "Dog", "10": "Animals"},
              "gravity": [0, )" << number(-settings().gravity) << ", 0]}";
    std::ofstream(dir / "Chase.json") << chaseScene(layout, n);
}

}  // namespace hound::chase
