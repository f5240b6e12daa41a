// The animation stage: 100 skinned characters of 40 bones, each with an Animator
// blending idle, walk and run by a damped speed and now and then cross-fading into
// an attack and back.
//   build/bench/animator [--benchmark_filter=...]
// Target: <= 0.5 ms per frame for the 100, with 0 heap allocations per frame.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "app/Game.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ModelInstance.h"
#include "engine/scene/SceneManager.h"

namespace hound {
namespace {

namespace fs = std::filesystem;

constexpr int kCharacters = 100;

const char* kController = R"({
  "model": "quadruped40.glb",
  "parameters": [{"name": "magnitude", "type": "float"}, {"name": "Attack", "type": "trigger"}],
  "states": [
    {"name": "Locomotion", "loop": true, "blend": {"parameter": "magnitude", "motions": [
      {"clip": "idle", "threshold": 0}, {"clip": "walk", "threshold": 0.5}, {"clip": "run", "threshold": 1}]}},
    {"name": "Attack", "clip": "run", "speed": 1.5}
  ],
  "transitions": [
    {"from": "Locomotion", "to": "Attack", "conditions": [{"parameter": "Attack"}], "duration": 0.1},
    {"from": "Attack", "to": "Locomotion", "exitTime": 1, "duration": 0.2}
  ]
})";

// An assets folder with the benchmark's character, its controller and a scene of 100 of them.
struct Assets {
    fs::path root = fs::temp_directory_path() / "hound-animator-bench";
    fs::path scene = root / "herd.json";

    Assets() {
        fs::create_directories(root);
        fs::path source = fs::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" / "anim" / "quadruped40.glb";
        fs::copy_file(source, root / "quadruped40.glb", fs::copy_options::overwrite_existing);
        std::ofstream(root / "project.json") << R"({"buildList": []})";
        std::ofstream(root / "herd.controller.json") << kController;
        std::ofstream out(scene);
        out << "{\"objects\": [";
        for (int i = 0; i < kCharacters; ++i)
            out << (i ? "," : "") << "{\"name\": \"Animal " << i << "\", \"position\": [" << (i % 10) * 3 << ", 0, "
                << (i / 10) * 3 << "], \"components\": [{\"type\": \"ModelInstance\", \"model\": \"quadruped40.glb\"},"
                << " {\"type\": \"Animator\", \"controller\": \"herd.controller.json\"}]}";
        out << "]}";
    }
    ~Assets() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// What the game does to its animators each frame: a damped speed that wanders,
// and an attack now and then (a tenth of the herd is in a cross-fade at any time).
void drive(std::vector<Animator*>& herd, long long frame) {
    static const int magnitude = Animator::StringToHash("magnitude");
    static const int attack = Animator::StringToHash("Attack");
    for (std::size_t i = 0; i < herd.size(); ++i) {
        float target = 0.5f + 0.5f * std::sin(0.01f * static_cast<float>(frame) + static_cast<float>(i));
        herd[i]->SetFloat(magnitude, target, 0.1f, 1.0f / 60);
        if ((frame + static_cast<long long>(i)) % 40 == 0) herd[i]->SetTrigger(attack);
    }
}

void BM_AnimationStage(benchmark::State& state) {
    registerAllClasses();
    Assets assets;
    RunOptions options;
    options.assetsRoot = assets.root;
    Game game(options);
    if (!game.prepare()) return state.SkipWithError("cannot start");
    Engine& e = game.engine();
    if (Status loaded = e.system<SceneManager>().loadNow(assets.scene.string()); !loaded)
        return state.SkipWithError(loaded.message().c_str());
    std::vector<Animator*> herd;
    for (GameObject* root : e.world.activeScene()->roots()) herd.push_back(root->GetComponent<Animator>());
    long long frame = 0;
    for (; frame < 120; ++frame) {  // warm up: clips bound, a few cross-fades done
        drive(herd, frame);
        e.frame();
    }
    AnimationSystem& stage = e.system<AnimationSystem>();
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        drive(herd, frame++);
        state.ResumeTiming();
        long long before = bench::allocationCount();
        stage.animate();
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["bones"] = kCharacters * 40;
}
BENCHMARK(BM_AnimationStage)->Unit(benchmark::kMicrosecond);

// What the renderer asks of the same herd afterwards: each skin's joint matrices.
void BM_SkinningPalettes(benchmark::State& state) {
    registerAllClasses();
    Assets assets;
    RunOptions options;
    options.assetsRoot = assets.root;
    Game game(options);
    if (!game.prepare()) return state.SkipWithError("cannot start");
    Engine& e = game.engine();
    if (!e.system<SceneManager>().loadNow(assets.scene.string())) return state.SkipWithError("cannot load");
    std::vector<Animator*> herd;
    std::vector<ModelInstance*> models;
    for (GameObject* root : e.world.activeScene()->roots()) {
        herd.push_back(root->GetComponent<Animator>());
        models.push_back(root->GetComponent<ModelInstance>());
    }
    std::vector<Mat4> palette(40);
    long long frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        drive(herd, frame++);
        e.system<AnimationSystem>().animate();
        state.ResumeTiming();
        for (ModelInstance* m : models) m->jointMatrices(0, palette);
        benchmark::DoNotOptimize(palette.data());
    }
}
BENCHMARK(BM_SkinningPalettes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hound

BENCHMARK_MAIN();
