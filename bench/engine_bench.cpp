// The engine's own costs: a frame of many behaviours, loading a big scene, and rays
// that gather every hit.
//   build/bench/engine [--benchmark_filter=...]
// Targets: <= 20 ns per behaviour update with 0 heap allocations per steady frame
// (routines included); a 10,000-object scene loads in <= 50 ms; rays into the
// caller's buffers make 0 heap allocations once warm.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "app/Game.h"
#include "engine/core/Registration.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"

namespace hound {
namespace {

// A behaviour with the work of a small game script: read a field, move a little.
class Drifter final : public Behaviour {
public:
    float speed = 1;
    bool wanders = false;  // runs a routine that waits a frame at a time
    void fields(FieldVisitor& v) override {
        v("speed", speed);
        v("wanders", wanders);
    }
    void Start() override {
        if (wanders) StartCoroutine(wander());
    }
    void Update() override { phase += speed * 0.016f; }
    float phase = 0;

private:
    Routine wander() {
        for (;;) {
            co_await NextFrame{};
            speed = -speed;
            co_await WaitForSeconds{0.05f};
        }
    }
};

void registerBenchClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAllClasses();
    ClassRegistry::instance().add<Drifter, Behaviour>("Drifter");
}

// A scene of `n` objects under 100 groups, each with one Drifter; every tenth wanders.
std::filesystem::path writeScene(int n) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("hound-bench-" + std::to_string(n) + ".json");
    std::ofstream out(file);
    out << "{\"objects\": [";
    int groups = 100, perGroup = n / groups;
    for (int g = 0; g < groups; ++g) {
        out << (g ? "," : "") << "{\"name\": \"Group " << g << "\", \"children\": [";
        for (int i = 0; i < perGroup; ++i)
            out << (i ? "," : "") << "{\"name\": \"Thing " << i << "\", \"position\": [" << i << ", 0, " << g
                << "], \"components\": [{\"type\": \"Drifter\", \"speed\": " << (1 + i % 7) << ", \"wanders\": "
                << (i % 10 == 0 ? "true" : "false") << "}]}";
        out << "]}";
    }
    out << "]}";
    return file;
}

void BM_FrameOfBehaviours(benchmark::State& state) {
    registerBenchClasses();
    const int n = static_cast<int>(state.range(0));
    std::filesystem::path file = writeScene(n);
    Game game(RunOptions{});
    if (!game.prepare() || !game.startScene()) return state.SkipWithError("cannot start");
    Engine& e = game.engine();
    if (!e.system<SceneManager>().loadNow(file.string())) return state.SkipWithError("cannot load");
    for (int i = 0; i < 120; ++i) e.frame();  // warm up: Starts, routine pools, list capacities
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        long long before = bench::allocationCount();
        e.frame();
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    std::filesystem::remove(file);
}
BENCHMARK(BM_FrameOfBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LoadScene(benchmark::State& state) {
    registerBenchClasses();
    const int n = static_cast<int>(state.range(0));
    std::filesystem::path file = writeScene(n);
    Game game(RunOptions{});
    if (!game.prepare() || !game.startScene()) return state.SkipWithError("cannot start");
    SceneManager& scenes = game.engine().system<SceneManager>();
    for (auto _ : state) {
        if (!scenes.loadNow(file.string())) return state.SkipWithError("cannot load");
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadScene)->Arg(10000)->Unit(benchmark::kMillisecond);

// A row of 50 posts, each ray along it meeting them all: every hit into a list the
// caller keeps, and the nearest 8 into the caller's array.
void BM_RaysThatGatherEveryHit(benchmark::State& state) {
    registerBenchClasses();
    std::filesystem::path file = std::filesystem::temp_directory_path() / "hound-bench-posts.json";
    {
        std::ofstream out(file);
        out << "{\"objects\": [";
        for (int i = 0; i < 50; ++i)
            out << (i ? "," : "") << "{\"name\": \"Post\", \"position\": [0, 0, " << 2 * i + 2
                << "], \"components\": [{\"type\": \"BoxCollider\"}]}";
        out << "]}";
    }
    Game game(RunOptions{});
    if (!game.prepare() || !game.startScene()) return state.SkipWithError("cannot start");
    Engine& e = game.engine();
    if (!e.system<SceneManager>().loadNow(file.string())) return state.SkipWithError("cannot load");
    Physics& physics = e.system<Physics>();
    std::vector<RaycastHit> all;
    RaycastHit nearest[8];
    auto cast = [&] {
        physics.raycastAll(Vec3(0, 0, 0), Vec3(0, 0, 1), all, 200, Layers::kDefaultRaycastMask,
                           QueryTriggerInteraction::UseGlobal);
        Physics::RaycastNonAlloc(Vec3(0, 0, 0), Vec3(0, 0, 1), nearest, 200);
    };
    cast();  // the lists grow to what a ray meets
    long long allocations = 0, rays = 0;
    for (auto _ : state) {
        long long before = bench::allocationCount();
        cast();
        allocations += bench::allocationCount() - before;
        rays += 2;
    }
    if (all.size() != 50) state.SkipWithError("the ray should meet every post");
    state.counters["allocs_per_ray"] = static_cast<double>(allocations) / static_cast<double>(rays);
    std::filesystem::remove(file);
}
BENCHMARK(BM_RaysThatGatherEveryHit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hound

BENCHMARK_MAIN();
