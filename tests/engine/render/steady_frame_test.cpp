// A frame that draws the same things as the one before allocates nothing: the
// renderer's lists keep their room from frame to frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "RenderFixture.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every allocation of this test program goes through here, except in sanitizer
// builds, whose runtime owns the allocator.
#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace hound::test {
namespace {

// Shapes, shadows, particles and a HUD with a bar, a gauge, a text and a button.
TEST_F(RenderTest, a_steady_frame_allocates_nothing_in_the_renderer) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "allocations are counted in builds without the address sanitizer";
#endif
    loadOrFail(R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "position": [0, 3, -10], "rotation": [10, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "shadows": "Soft"}]},
      {"name": "Ground", "scale": [6, 1, 6], "components": [{"type": "MeshRenderer", "shape": "Plane"}]},
      {"name": "Tree", "position": [-2, 1, 4], "components": [{"type": "MeshRenderer", "shape": "Cylinder"}]},
      {"name": "Tree", "position": [2, 1, 4], "components": [{"type": "MeshRenderer", "shape": "Cylinder"}]},
      {"name": "Ghost", "position": [0, 1, 2], "components": [{"type": "MeshRenderer", "shape": "Sphere", "color": [1, 1, 1, 0.5]}]},
      {"name": "Dust", "components": [{"type": "ParticleSystem", "startLifetime": 100, "rateOverTime": 0,
                                       "bursts": [{"time": 0, "count": 50}], "randomSeed": 3}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [300, 30]},
                                       {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}]},
        {"name": "Gauge", "components": [{"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [80, 80]},
                                         {"type": "Image", "imageType": "Filled", "fillAmount": 0.7}]},
        {"name": "Score", "components": [{"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [300, 60]},
                                         {"type": "Text", "text": "Score 1250", "fontSize": 32}]},
        {"name": "Bite", "components": [{"type": "RectTransform", "anchoredPosition": [300, -200]},
                                        {"type": "Image"}, {"type": "Button"}]}]}
    ]})");
    // Warm up: meshes, the font's atlas and every list reach their size.
    for (int i = 0; i < 5; ++i) renderer().render();
    ASSERT_GT(renderer().stats().shadowDrawCalls, 0);
    ASSERT_GT(renderer().stats().uiDrawCalls, 0);
    long before = g_allocations.load();
    for (int i = 0; i < 10; ++i) renderer().render();
    EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
}  // namespace hound::test
