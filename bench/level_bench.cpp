// The cost of playing level 1 headless: the dog standing in the level, its
// animals chasing and biting it, the HUD, the follow camera, physics, navigation
// and animation.
//   build/bench/level
// Target: <= 0.1 ms per frame, 0 heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#include "app/Game.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/scene/SceneManager.h"

namespace hound {
namespace {

// `chased`: the dog stands among the animals (they chase and bite); otherwise it
// stands at the level's start, out of their reach.
void run(benchmark::State& state, bool chased) {
    RunOptions options;
    options.scene = "DogLevelsALL";
    Game game(options);
    if (!game.prepare()) return state.SkipWithError("cannot prepare");
    game.engine().store().set("currentLevel", 1);
    if (Status started = game.startScene(); !started) return state.SkipWithError(started.message().c_str());
    Engine& e = game.engine();
    e.system<Audio>().setRecording(false);  // the headless record of sounds is the tests', not the game's
    // Through the intro into play, as the player goes: the cut-scene's 4 s, the
    // instructions and the how-to-play panel closed.
    for (int i = 0; i < 252; ++i) e.frame();
    for (const char* close : {"HUD/Instructions/Close", "HUD/HowToPlay/Close"}) {
        GameObject* button = GameObject::Find(close);
        if (!button) return state.SkipWithError("no intro panel to close");
        button->GetComponent<Button>()->press();
        e.frame();
    }
    Image* health = nullptr;
    if (chased) {
        GameObject* dog = GameObject::Find("Dogs/Dog 0");
        GameObject* bar = GameObject::Find("HUD/PlayScreen/Health/Fill");
        if (!dog || !bar) return state.SkipWithError("no dog or health bar");
        dog->transform().setPosition(Vec3(0, 0.5f, 24));
        health = bar->GetComponent<Image>();
    }
    for (int i = 0; i < 180; ++i) {  // warm up: first frames, nav paths, pools
        if (health) health->setFillAmount(1);
        e.frame();
    }
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        // The benchmark's own cheat: the dog never dies, so the bites go on.
        if (health) health->setFillAmount(1);
        long long before = bench::allocationCount();
        e.frame();
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_Level1_Standing(benchmark::State& state) { run(state, false); }
void BM_Level1_Chased(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_Level1_Standing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level1_Chased)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hound

BENCHMARK_MAIN();
