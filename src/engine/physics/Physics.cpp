/*
 * Owns the physics world and is the way in to it for bodies, colliders, settings and ray queries.
 * A fixed step first advances the world and then delivers its contacts to behaviours. loadProject
 * fills gravity and the two layer tables from project.json; each table has a row of bits per
 * layer, and the setters here write both halves of a pair so that either order of layers gives the
 * same answer. The static queries look up the engine's Physics system and ask that one.
 */
#include "engine/physics/Physics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneBuilder.h"

namespace hound {

using nlohmann::json;

Physics::Physics() : world_(std::make_unique<physics::PhysicsWorld>()) {}
// Defined where PhysicsWorld.h is included, since a unique_ptr can only destroy a complete type.
Physics::~Physics() = default;

void Physics::fixedStep() {
    world_->step(engine().time.fixedDeltaTime(), engine().time.fixedStepsLeft());
    // Behaviours are called once step() has returned, so a collider they switch off does not
    // vanish in the middle of the simulation.
    world_->deliverContacts();
}

// Each section takes effect as soon as it is read, so those ahead of an error stay applied. A
// section that is absent leaves its setting as it was. A LoadError thrown on the way is turned
// into the returned Status.
Status Physics::loadProject(const std::filesystem::path& assetsRoot) {
    try {
        json project = parseJsonFile((assetsRoot / "project.json").string(), "project.json");
        // Names are looked up here first, so that an unknown one is reported with its place in the
        // file; everything else is left to layerFromJson.
        auto layerOf = [](const json& j, const std::string& where) {
            if (j.is_string() && engine().layers.NameToLayer(j.get<std::string>()) < 0)
                throw LoadError(where + ": unknown layer \"" + j.get<std::string>() + "\"");
            return layerFromJson(j, where);
        };
        if (project.contains("gravity")) {
            const json& g = project["gravity"];
            // The size is tested before any element is read, because indexing a const json array
            // past its end is undefined.
            if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() || !g[2].is_number())
                return Status::invalid("project.json: gravity: expected [x, y, z] in m/s²");
            setGravity(Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>()));
        }
        // {"Layer": ["Layer", ...]} under `key`: each listed layer with the bits of the layers listed for it.
        auto layerRows = [&](const char* key, auto&& row) {
            if (!project.contains(key)) return;
            std::string at = std::string("project.json: ") + key;
            const json& rows = project[key];
            if (!rows.is_object()) throw LoadError(at + ": expected {\"Layer\": [\"Layer\", ...]}");
            for (auto& [name, list] : rows.items()) {
                std::string where = at + ": \"" + name + "\"";
                // The key is wrapped as a json string so that it passes the same lookup as the
                // listed names.
                int a = layerOf(json(name), where);
                if (!list.is_array()) throw LoadError(where + ": expected a list of layers");
                unsigned bits = 0;
                // Listing layers 0 and 3 gives 0b1001, that is 9; a repeated layer changes
                // nothing.
                for (const json& other : list) bits |= 1u << layerOf(other, where);
                row(a, bits);
            }
        };
        layerRows("collisions", [&](int a, unsigned bits) {
            // A row can only take collisions away: a pair already ignored stays ignored even when
            // it is listed. If layer 0 lists 0 and 3 but layer 3 lists only 3, the pair 0-3 ends
            // up ignored. When both layers have rows, both must therefore list the pair for it to
            // collide, and the order of the rows does not matter.
            for (int b = 0; b < 32; ++b) IgnoreLayerCollision(a, b, !((bits >> b) & 1u) || GetIgnoreLayerCollision(a, b));
        });
        // Unlike collisions, a pair needs to be listed in just one of the two rows, and pairs not
        // listed are left alone.
        layerRows("sideContacts", [&](int a, unsigned bits) {
            for (int b = 0; b < 32; ++b)
                if ((bits >> b) & 1u) SetSideContacts(a, b);
        });
    } catch (const LoadError& e) {
        return e.status();
    }
    return {};
}

Vec3 Physics::gravity() const { return world_->gravity(); }
void Physics::setGravity(Vec3 g) { world_->setGravity(g); }

// A set bit in the matrix means that the two layers collide, so ignoring clears it. Both layers
// must be 0..31, as they serve as row index and as shift.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    auto& m = world_->collisionMatrix;
    unsigned before = m[static_cast<std::size_t>(a)];
    auto set = [&](int row, int column) {
        unsigned& bits = m[static_cast<std::size_t>(row)];
        bits = ignore ? bits & ~(1u << column) : bits | (1u << column);
    };
    set(a, b);
    set(b, a);
    // Row a holds the bit for b, so comparing that row is enough to notice a change. Without the
    // test, loadProject would refilter the world 32 times for each row it reads.
    if (m[static_cast<std::size_t>(a)] != before) world_->refilter();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
    return !((world_->collisionMatrix[static_cast<std::size_t>(a)] >> b) & 1u);
}

// Here a set bit means side contacts only, the opposite sense to the collision matrix. Both halves
// are needed because adjustContacts looks only in the row of the first body's layer. It reads the
// table while contacts are being solved, so there is nothing to refilter.
void Physics::SetSideContacts(int a, int b, bool sideOnly) {
    auto& m = world_->sideContacts;
    auto set = [&](int row, int column) {
        unsigned& bits = m[static_cast<std::size_t>(row)];
        bits = sideOnly ? bits | (1u << column) : bits & ~(1u << column);
    };
    set(a, b);
    set(b, a);
}

bool Physics::GetSideContacts(int a, int b) const {
    return (world_->sideContacts[static_cast<std::size_t>(a)] >> b) & 1u;
}

std::uint64_t Physics::stepCount() const { return world_->steps; }

void Physics::add(Rigidbody& body) { world_->addBody(body); }
void Physics::remove(Rigidbody& body) { world_->removeBody(body); }
void Physics::add(Collider& collider) { world_->addCollider(collider); }
void Physics::remove(Collider& collider) { world_->removeCollider(collider); }
void Physics::changed(Rigidbody& body) { world_->bodyChanged(body); }
void Physics::changed(Collider& collider) { world_->colliderChanged(collider); }
void Physics::asked(Rigidbody& body) { world_->bodyAsked(body); }

// --- queries --------------------------------------------------------------------------

namespace {
// UseGlobal defers to this object's queriesHitTriggers; of the other values, only Collide lets a
// query meet triggers.
bool meetsTriggers(const Physics& p, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? p.queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}
}  // namespace

// `hit` may be null: the static overload without a hit passes nullptr when only the yes or no is
// wanted.
bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, unsigned layerMask,
                      QueryTriggerInteraction triggers) {
    return world_->raycast(origin, direction, maxDistance, layerMask, meetsTriggers(*this, triggers), hit);
}

int Physics::raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out, float maxDistance,
                        unsigned layerMask, QueryTriggerInteraction triggers) {
    return world_->raycastAll(origin, direction, maxDistance, layerMask, meetsTriggers(*this, triggers), out);
}

void Physics::syncTransforms() { world_->syncTransforms(); }

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                      QueryTriggerInteraction triggers) {
    return engine().system<Physics>().raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, unsigned layerMask,
                      QueryTriggerInteraction triggers) {
    return engine().system<Physics>().raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    engine().system<Physics>().raycastAll(origin, direction, out, maxDistance, layerMask, triggers);
    return out;
}

int Physics::RaycastNonAlloc(Vec3 origin, Vec3 direction, std::span<RaycastHit> results, float maxDistance,
                             unsigned layerMask, QueryTriggerInteraction triggers) {
    Physics& p = engine().system<Physics>();
    // With room for a single result the single-hit query is used, and its bool turns into a count
    // of 0 or 1. An empty span goes on to raycastAll like the larger ones.
    if (results.size() == 1) return p.raycast(origin, direction, &results[0], maxDistance, layerMask, triggers);
    return p.world_->raycastAll(origin, direction, maxDistance, layerMask, meetsTriggers(p, triggers), results);
}

void Physics::SyncTransforms() { engine().system<Physics>().syncTransforms(); }

}  // namespace hound
