// The free-look rig: it circles its follow target at the orbit its vertical axis
// picks, round by its horizontal axis, faces its look-at target, and moves by
// itself only on the input axes it is given.
#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/FreeLookCamera.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

// Orbits at their defaults: bottom 0.5 high 3 out, middle 2 high 4 out, top 3.5 high 2 out.
constexpr const char* kRig = R"({"objects": [
    {"name": "Dog", "position": [1, 0, 2]},
    {"name": "Rig", "components": [{"type": "FreeLookCamera", "follow": "Dog:Transform", "lookAt": "Dog:Transform",
                                   "xAxis": {"inputAxisName": ""}, "yAxis": {"inputAxisName": ""}}]},
    {"name": "Setter", "components": [{"type": "LateProbe"}]}
]})";

class FreeLook : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadOrFail(kRig);
        frames(1);
    }
    FreeLookCamera& rig() { return component<FreeLookCamera>("Rig"); }
    Vec3 at() { return object("Rig").transform().position(); }
};

void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(FreeLook, it_circles_the_target_at_the_orbit_the_vertical_axis_picks) {
    struct Case {
        float x, y;
        Vec3 position;  // the dog stands at (1, 0, 2)
    } cases[] = {
        {0, 0.5f, {1, 2, -2}},     // behind the dog on the middle orbit
        {90, 0.5f, {-3, 2, 2}},    // turned a quarter: +Z's side goes to +X, so behind is -X
        {180, 0.5f, {1, 2, 6}},
        {-90, 0.5f, {5, 2, 2}},
        {0, 0, {1, 0.5f, -1}},     // the bottom orbit
        {0, 1, {1, 3.5f, 0}},      // the top one
        {0, 0.25f, {1, 1.25f, -1.5f}},  // half way from the bottom to the middle
    };
    for (const Case& c : cases) {
        rig().xAxis.value = c.x;
        rig().yAxis.value = c.y;
        frames(1);
        std::string what = "x " + std::to_string(c.x) + ", y " + std::to_string(c.y);
        expectNear(at(), c.position, what);
        expectNear(object("Rig").transform().forward(), glm::normalize(Vec3(1, 0, 2) - c.position), what + ": facing the dog");
    }
}

TEST_F(FreeLook, it_keeps_its_axes_in_range) {
    struct Case {
        float x, y, keptX, keptY;
    } cases[] = {{190, 1.7f, -170, 1}, {-190, -1, 170, 0}, {540, 0.5f, -180, 0.5f}, {179, 0.2f, 179, 0.2f}};
    for (const Case& c : cases) {
        rig().xAxis.value = c.x;
        rig().yAxis.value = c.y;
        frames(1);
        EXPECT_NEAR(rig().xAxis.value, c.keptX, 1e-4f);
        EXPECT_FLOAT_EQ(rig().yAxis.value, c.keptY);
    }
}

TEST_F(FreeLook, it_moves_by_itself_only_on_a_named_input_axis) {
    Input& in = engine().system<Input>();
    in.pointerMoveEvent({100, 100});
    frames(1);
    in.pointerMoveEvent({130, 100});
    frames(1);
    EXPECT_EQ(rig().xAxis.value, 0) << "no input axis named";

    rig().xAxis.inputAxisName = "Mouse X";
    in.pointerMoveEvent({160, 100});
    frames(1);
    // 30 pixels are 3 on "Mouse X"; 300 degrees a second at full input, for 1/60 s.
    EXPECT_NEAR(rig().xAxis.value, 15, 1e-3f);
}

TEST_F(FreeLook, values_set_in_a_late_update_place_it_in_the_same_frame) {
    on("LateUpdate Setter", [this](Probe&) { rig().xAxis.value = 180; });
    frames(1);
    expectNear(at(), {1, 2, 6}, "placed after the other LateUpdates");
}

}  // namespace
}  // namespace hound::test
