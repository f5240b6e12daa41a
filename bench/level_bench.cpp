// The cost of playing level 1 headless: the dog standing in the level, its
// animals chasing and biting it, the HUD, physics, navigation and animation.
//   build/bench/level
// Target: <= 0.1 ms per frame, 0 heap allocations per steady frame.
#include <benchmark/benchmark.h>

// The counting allocator below frees with free(), which g++ cannot see pairs with malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/Game.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace hound {
namespace {

// `chased`: the dog stands among the animals (they chase and bite); otherwise it
// stands at the level's start, out of their reach.
void run(benchmark::State& state, bool chased) {
    RunOptions options;
    options.scene = "DogLevelsALL";
    Game game(options);
    if (!game.prepare().empty()) return state.SkipWithError("cannot prepare");
    game.engine().store().set("currentLevel", 1);
    if (std::string e = game.startScene(); !e.empty()) return state.SkipWithError(e.c_str());
    Engine& e = game.engine();
    e.system<Audio>().setRecording(false);  // the headless record of sounds is the tests', not the game's
    for (int i = 0; i < 3; ++i) e.frame();  // the level set-up places the dog at its start
    if (chased) {
        GameObject* dog = GameObject::Find("Dogs/Dog 0");
        if (!dog) return state.SkipWithError("no dog");
        dog->transform().setPosition(Vec3(0, 0.5f, 24));
    }
    for (int i = 0; i < 180; ++i) e.frame();  // warm up: first frames, nav paths, pools
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        long long before = g_allocations.load();
        e.frame();
        allocations += g_allocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_Level1_Standing(benchmark::State& state) { run(state, false); }
void BM_Level1_Chased(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_Level1_Standing)->Unit(benchmark::kMicrosecond);
// Bites take a thousandth of the dog's health a frame: 500 frames keep it alive.
BENCHMARK(BM_Level1_Chased)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hound

BENCHMARK_MAIN();
