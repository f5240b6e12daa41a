#pragma once
// A game in this process with a real OpenGL context (SDL's off-screen driver over
// EGL: no display needed) and the renderer installed, for tests that read back
// what a player would see.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "support/TestSupport.h"

namespace hound::test {

struct Rgb {
    int r, g, b;
    int brightness() const { return r + g + b; }
};

class RenderTest : public GameTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // The renderer's fixture project (models, and the game's fonts), with scenes given as text.
    RunOptions options() override;

    Renderer& renderer() { return *renderer_; }
    // Resizes the picture and the screen the UI lays out on.
    void setScreen(int width, int height);
    // Runs a frame and keeps its picture.
    void drawFrame();
    // The pixel whose centre is at (x + 0.5, y + 0.5), y from the bottom.
    Rgb pixel(int x, int y) const;
    // Pixels inside [x0, x1) × [y0, y1) (y from the bottom) that `match`.
    template <class F>
    int count(int x0, int y0, int x1, int y1, F match) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (match(pixel(x, y))) ++n;
        return n;
    }
    // Where a world point lands in the picture, in pixels from the bottom-left,
    // seen through the given camera pose and projection.
    Vec2 project(const Mat4& viewProjection, Vec3 world) const;

private:
    static std::unique_ptr<Window> window_;
    Renderer* renderer_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    int width_ = kWidth, height_ = kHeight;
};

}  // namespace hound::test
