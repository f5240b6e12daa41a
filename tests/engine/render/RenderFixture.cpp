/*
 * Gives render tests one window and OpenGL context per suite, held in a static, and a renderer set
 * up anew for each test. setScreen keeps the render target, the Platform's screen size and this
 * fixture's own width and height in step. drawFrame copies the picture into pixels_, and pixel
 * reads only that copy, so a test must draw before it samples, and draw again after resizing.
 */
#include "RenderFixture.h"

#include <cstdlib>

#include "engine/platform/Platform.h"

namespace hound::test {

std::unique_ptr<Window> RenderTest::window_;

void RenderTest::SetUpTestSuite() {
    // The off-screen driver unless the run asks for another (xvfb-run sets DISPLAY
    // and may set this to x11).
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.vsync = false;
    Result<std::unique_ptr<Window>> opened = Window::open(settings);
    ASSERT_TRUE(opened) << opened.message();
    window_ = std::move(*opened);
}

void RenderTest::TearDownTestSuite() { window_.reset(); }

RunOptions RenderTest::options() {
    RunOptions o = GameTest::options();
    o.assetsRoot = fixturesDir() / "render";
    return o;
}

void RenderTest::SetUp() {
    ASSERT_TRUE(window_) << "no OpenGL context";
    GameTest::SetUp();
    renderer_ = &engine().install<Renderer>();
    // Needs renderer_ set and the Platform system present, as it writes to both.
    setScreen(kWidth, kHeight);
}

void RenderTest::setScreen(int width, int height) {
    width_ = width;
    height_ = height;
    renderer_->setTargetSize(width, height);
    Platform& p = engine().system<Platform>();
    p.screenWidth = width;
    p.screenHeight = height;
}

void RenderTest::drawFrame() {
    frames(1);
    renderer_->readPixels(pixels_);
}

Rgb RenderTest::pixel(int x, int y) const {
    // A failed EXPECT does not stop the test, so the clamps below keep the index inside the
    // picture.
    EXPECT_TRUE(x >= 0 && x < width_ && y >= 0 && y < height_) << x << ", " << y;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Rows are stored from the top.
    std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

Vec2 RenderTest::project(const Mat4& viewProjection, Vec3 world) const {
    Vec4 clip = viewProjection * Vec4(world, 1);
    Vec2 ndc = Vec2(clip) / clip.w;
    // Maps -1..1 to the picture: ndc (0, 0) lands at (320, 180) on 640 × 360.
    return (ndc * 0.5f + 0.5f) * Vec2(static_cast<float>(width_), static_cast<float>(height_));
}

}  // namespace hound::test
