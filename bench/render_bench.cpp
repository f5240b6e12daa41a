// The cost of a frame of a level at 1280 × 720: 500 fir trees, 12 skinned
// animals walking, a dust cloud, the sun's shadows, and a HUD as the game's (bars,
// a gauge, counters, the stick and four buttons). Drawn through SDL's off-screen
// driver, so on a machine without a GPU it is Mesa's software renderer that pays.
//
//     build/bench/render [--benchmark_min_time=2]
//
// Counters: draw calls of the frame (all passes), of which in the shadow map and
// in the UI, and the triangles on screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Game.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace hound {
namespace {

// A fixed pseudo-random sequence, so every run places the forest alike.
struct Lcg {
    // The seed is part of the workload: another value moves the trees and animals and changes what
    // is drawn.
    std::uint32_t s = 12345;
    // Advances the state modulo 2^32 and returns 16 of its bits as a fraction from 0 to 1, both
    // ends included. Bits 8 to 23 are taken because the lowest bits of such a generator repeat
    // after a few steps. From the seed 12345 the first state is 3554416254, whose bits give 56342,
    // so the first value is about 0.86.
    float next() {
        s = 1103515245u * s + 12345u;
        return static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
    }
};

// Fixed notation with six decimals: 0.7 becomes 0.700000, and no exponent reaches the JSON.
std::string number(float v) { return std::to_string(v); }

// Builds one UI object by plain concatenation. `rect` holds members of the RectTransform without
// braces, `graphic` one or more whole components separated by commas, and `children` whole objects
// without the enclosing brackets; an empty `children` leaves the key out. Nothing is escaped, so a
// quote in `name` would break the document.
std::string hudElement(const std::string& name, const std::string& rect, const std::string& graphic,
                       const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", )" + rect + "}, " + graphic + "]" +
           (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

// The anchors span the parent's corners and sizeDelta is zero, so the caption takes the parent's
// size, such as a button's 160 × 160.
std::string label(const std::string& text, int size) {
    return hudElement("Label", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                      R"({"type": "Text", "text": ")" + text + R"(", "fontSize": )" + std::to_string(size) +
                          R"(, "alignment": "MiddleCenter", "color": [1, 1, 1]})");
}

// The first object in `o` has no comma before it, so whatever is appended can begin with one.
// Trees and animals draw from one generator: an extra tree or draw shifts everything placed after
// it.
std::string forestLevel() {
    std::string o = R"(
      {"name": "Camera", "tag": "MainCamera", "position": [0, 3.2, -8], "rotation": [9, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 400}]},
      {"name": "Sun", "rotation": [45, -35, 0],
       "components": [{"type": "Light", "intensity": 1.3, "shadows": "Soft"}]},
      {"name": "Ground", "scale": [40, 1, 40],
       "components": [{"type": "MeshRenderer", "shape": "Plane", "color": [0.36, 0.55, 0.25]}]},
      {"name": "Dust", "position": [0, 0.2, 2], "rotation": [-90, 0, 0],
       "components": [{"type": "ParticleSystem", "startLifetime": 1.5, "startSpeed": 1.2, "startSize": 0.5,
                       "startColor": [0.8, 0.7, 0.5, 0.5], "rateOverTime": 30, "randomSeed": 5}]})";
    Lcg r;
    for (int i = 0; i < 500; ++i) {
        // Declarators are evaluated left to right, so the draws keep a fixed order: x lies in -120
        // to 120, z in -40 to 180, the scale in 0.7 to 1.5. The first tree gets x = -120 + 240 ·
        // 0.8597, about 86.3. A tree that falls into the clearing is pushed sideways, not dropped,
        // so the count stays 500: x = 5 becomes 19, and -3 becomes -17.
        float x = -120 + 240 * r.next(), z = -40 + 220 * r.next(), k = 0.7f + 0.8f * r.next();
        // A clearing where the animals walk.
        if (std::abs(x) < 12 && z > -8 && z < 30) x += x < 0 ? -14 : 14;
        o += R"(, {"name": "Fir", "position": [)" + number(x) + ", 0, " + number(z) + R"(], "rotation": [0, )" +
             number(360 * r.next()) + R"(, 0], "scale": [)" + number(k) + ", " + number(k) + ", " + number(k) +
             R"(], "components": [{"type": "MeshRenderer", "model": "models/tree.glb"}]})";
    }
    for (int i = 0; i < 12; ++i) {
        // x from -8 to 8 and z from 2 to 27 lie inside the clearing, so no tree is placed where an
        // animal stands.
        float x = -8 + 16 * r.next(), z = 2 + 25 * r.next();
        o += R"(, {"name": "Animal", "position": [)" + number(x) + ", 0, " + number(z) + R"(], "rotation": [0, )" +
             number(360 * r.next()) + R"(, 0], "scale": [3, 3, 3], "components": [
               {"type": "ModelInstance", "model": "models/quadruped40.glb"},
               {"type": "MeshRenderer", "color": [0.7, 0.55, 0.4]},
               {"type": "Animation", "clip": "models/quadruped40.glb#walk", "wrapMode": "Loop"}]})";
    }
    const std::string dark = R"({"type": "Image", "color": [0, 0, 0, 0.45]})";
    // The stick passes two components as its `graphic`, and its handle path has to match the
    // object names HUD, Stick and Handle.
    std::string hud =
        hudElement("Energy", R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [24, -24], "sizeDelta": [360, 28])",
                   dark,
                   hudElement("Fill", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-6, -6])",
                              R"({"type": "Image", "color": [0.3, 0.85, 0.3], "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.72})")) +
        ", " +
        hudElement("Health", R"("anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [24, -60], "sizeDelta": [360, 28])",
                   dark,
                   hudElement("Fill", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-6, -6])",
                              R"({"type": "Image", "color": [0.9, 0.25, 0.2], "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.9})")) +
        ", " +
        hudElement("Meter", R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-24, -24], "sizeDelta": [110, 110])",
                   R"({"type": "Image", "color": [1, 0.8, 0.1], "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.4})") +
        ", " +
        hudElement("Level", R"("anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -20], "sizeDelta": [500, 50])",
                   R"({"type": "Text", "text": "Level 3: the pine wood", "fontSize": 34, "alignment": "MiddleCenter", "color": [1, 1, 1]})") +
        ", " +
        hudElement("Kills", R"("anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -72], "sizeDelta": [500, 40])",
                   R"({"type": "Text", "text": "Wolves 2/5   Boars 0/3   Bears 1/1", "fontSize": 24, "alignment": "MiddleCenter", "color": [1, 1, 0.8]})") +
        ", " +
        hudElement("Stick", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [60, 60], "sizeDelta": [220, 220])",
                   R"({"type": "Image", "color": [1, 1, 1, 0.35]}, {"type": "FixedJoystick", "handle": "HUD/Stick/Handle:RectTransform"})",
                   hudElement("Handle", R"("sizeDelta": [100, 100])", R"({"type": "Image", "color": [1, 1, 1, 0.7]})"));
    // The offsets from the bottom right corner are text because they are spliced straight into the
    // JSON. Bite and Special are 190 apart, which leaves 30 between buttons 160 wide.
    const char* buttons[][3] = {{"Bite", "-40", "40"}, {"Special", "-230", "40"}, {"Eat", "-40", "230"}, {"Pause", "-40", "400"}};
    for (auto& b : buttons)
        hud += ", " + hudElement(b[0], std::string(R"("anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [)") +
                                           b[1] + ", " + b[2] + R"(], "sizeDelta": [160, 160])",
                                 R"({"type": "Image", "color": [0.85, 0.25, 0.2, 0.85]}, {"type": "Button"})", label(b[0], 30));
    o += R"(, {"name": "HUD", "components": [{"type": "Canvas"}], "children": [)" + hud + "]}";
    return R"({"objects": [)" + o + "]}";
}

void BM_ForestLevelFrame(benchmark::State& state) {
    // The last argument 0 keeps a driver the caller has already chosen. It has to be set before
    // the window opens, while SDL has yet to pick its driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings settings;
    settings.vsync = false;  // measure the frame, not the display
    Result<std::unique_ptr<Window>> window = Window::open(settings);
    if (!window) return state.SkipWithError(window.message().c_str());

    std::filesystem::path scene = std::filesystem::temp_directory_path() / "hound-render-bench.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game reads it.
    std::ofstream(scene) << forestLevel();
    RunOptions options;
    options.assetsRoot = std::filesystem::path(HOUND_ASSETS_DIR) / ".." / "tests" / "fixtures" / "render";
    options.scene = scene.string();
    {
        // This scope ends the game and its renderer before the scene file is removed, while the
        // window, declared outside, still exists.
        Game game(options);
        Engine& engine = game.engine();
        Renderer& renderer = engine.install<Renderer>();
        renderer.setTargetSize(1280, 720);
        if (Status prepared = game.prepare(); !prepared) return state.SkipWithError(prepared.message().c_str());
        if (Status started = game.startScene(); !started) return state.SkipWithError(started.message().c_str());
        // Warm up: meshes uploaded, shaders compiled, particles grown.
        for (int i = 0; i < 60; ++i) engine.frame();
        for (auto _ : state) {
            engine.frame();
            renderer.present();
            (*window)->swap();
            // Kept inside the timed loop, so that the time spent finishing the frame counts as
            // part of it.
            renderer.finish();
        }
        // A reference into the renderer, so it is read before the scope closes. The counters are
        // plain values taken once after the loop, not sums over the iterations.
        const RenderStats& s = renderer.stats();
        state.counters["draws"] = s.drawCalls;
        state.counters["shadow_draws"] = s.shadowDrawCalls;
        state.counters["ui_draws"] = s.uiDrawCalls;
        state.counters["triangles"] = s.triangles;
        state.counters["objects"] = s.objectsDrawn;
    }
    std::filesystem::remove(scene);
}
// Wall time, because a software renderer works on threads of its own, which the CPU time of this
// thread would miss.
BENCHMARK(BM_ForestLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace hound

BENCHMARK_MAIN();
