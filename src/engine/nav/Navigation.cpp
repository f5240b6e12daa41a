/*
 * Forwards engine, agent and surface calls to the one NavWorld it owns, which holds all the
 * meshes, crowds and counters.
 */
#include "engine/nav/Navigation.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavWorld.h"

namespace hound {

Navigation::Navigation() : world_(std::make_unique<nav::NavWorld>()) {}
// Defaulted here because unique_ptr needs NavWorld's full type to delete it, and the header only
// declares it.
Navigation::~Navigation() = default;

void Navigation::fixedStep() { world_->step(engine().time.fixedDeltaTime()); }

void Navigation::sceneLoaded(Scene& scene) { world_->buildScene(scene); }

// Read at each build, so a change moves no existing file and affects only meshes built afterwards.
void Navigation::setCacheDir(std::filesystem::path dir) { world_->cacheDir = std::move(dir); }
const std::filesystem::path& Navigation::cacheDir() const { return world_->cacheDir; }

const Navigation::Stats& Navigation::stats() const { return world_->stats; }

bool Navigation::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    return world_->calculatePath(from, to, corners);
}

void Navigation::add(NavMeshAgent& agent) { world_->addAgent(agent); }
void Navigation::remove(NavMeshAgent& agent) { world_->removeAgent(agent); }
void Navigation::noteSurface(NavMeshSurface& surface) { world_->noteSurface(surface); }

}  // namespace hound
