#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"

namespace hound {

class MeshRenderer;
class RenderSettings;
class TerrainRenderer;
struct UiOverlay;

// What the last frame cost the GPU side, for benchmarks and tests.
struct RenderStats {
    int drawCalls = 0;        // every draw of the frame, all passes together
    int shadowDrawCalls = 0;  // of which in the shadow map
    int uiDrawCalls = 0;      // of which in the UI pass
    int triangles = 0;        // in the camera's picture (not the shadow map)
    int objectsDrawn = 0;     // renderers that passed the view's culling
};

// The windowed game's picture: after LateUpdate it draws the view of the active
// camera (the sun's shadows, the meshes, the sky and the haze, particles), turns
// linear light into display values and puts the UI on top. Needs a current OpenGL
// 3.3 core context for its whole life; headless runs do not install it.
class Renderer final : public EngineSystem {
public:
    Renderer();
    ~Renderer() override;

    int stageOrder() const override { return 1000; }  // after every other system's render hook

    // Pixels of the picture (the window's drawable); set whenever it changes.
    void setTargetSize(int width, int height);
    int width() const;
    int height() const;

    unsigned stages() const override { return stage::kRender; }

    void render() override;
    // Draws `overlay` over the last finished picture (before it is presented).
    // Returns the number of draws, which the frame's stats do not count.
    int drawOverlay(const UiOverlay& overlay);
    // Copies the finished picture into the window's own framebuffer, ready to swap.
    void present() const;
    // Waits until the GPU has drawn everything asked of it (benchmarks: the frame's true cost).
    void finish() const;
    // The finished picture of the last frame, RGBA 8 bits, the top row first.
    void readPixels(std::vector<std::uint8_t>& rgba) const;
    const RenderStats& stats() const { return stats_; }

    // Components announce themselves while they are enabled on an active object.
    void add(MeshRenderer& renderer);
    void remove(MeshRenderer& renderer);
    void add(TerrainRenderer& terrain);
    void remove(TerrainRenderer& terrain);
    void setSettings(RenderSettings* settings);
    void clearSettings(RenderSettings* settings);

private:
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    RenderStats stats_;
    std::vector<Ref<MeshRenderer>> meshRenderers_;
    std::vector<Ref<TerrainRenderer>> terrains_;
    Ref<RenderSettings> settings_;
};

}  // namespace hound
