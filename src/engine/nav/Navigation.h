#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/math.h"

namespace hound {

class NavMeshSurface;
class NavMeshAgent;
namespace nav {
class NavWorld;
}

// Navigation meshes and their agents, on Recast, Detour and DetourCrowd. Meshes
// are built when their scene loads and kept in a cache; each physics step, before
// the physics step, every active mesh's crowd updates its agents (see NavMeshAgent).
class Navigation final : public EngineSystem {
public:
    Navigation();
    ~Navigation() override;
    int stageOrder() const override { return 100; }  // before physics: agents hand bodies their velocity
    unsigned stages() const override { return stage::kFixedStep; }
    void fixedStep() override;
    void sceneLoaded(Scene& scene) override;

    // Where built meshes are kept, one file per navigation area
    // (<dir>/<scene>/<object path>.navmesh); empty: no cache, every load builds.
    void setCacheDir(std::filesystem::path dir);
    const std::filesystem::path& cacheDir() const;

    // What loads have done so far: meshes built, meshes read from the cache, and the
    // wall-clock seconds spent building (diagnostic figures, never part of the game).
    struct Stats {
        int built = 0;
        int loadedFromCache = 0;
        double buildSeconds = 0;
    };
    const Stats& stats() const;

    // The way from `from` to `to` over an active navigation area: the path's corners
    // into `corners`, the first where `from` meets the mesh, the last where `to`
    // does or, when `to` cannot be reached, at the reachable place nearest to it.
    // False (and `corners` empty) when `from` or `to` is not near the mesh (within
    // 2 m across and 4 m up or down).
    bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

private:
    // Agents join while enabled on an active object; surfaces make themselves known.
    friend class NavMeshAgent;
    friend class NavMeshSurface;
    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);
    void noteSurface(NavMeshSurface& surface);
    nav::NavWorld& world() { return *world_; }

    std::unique_ptr<nav::NavWorld> world_;
};

}  // namespace hound
