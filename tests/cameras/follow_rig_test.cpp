// The dog's follow rig: the pivot riding on the dog and swinging back behind it,
// turned by drags on the free screen; the camera easing to its offsets, kept within
// the limits its two obstacle zones set, aiming at its target; and the field of
// view widening while the dog sprints.
#include <gmock/gmock.h>

#include "cameras/cameraControl.h"
#include "cameras/cameraFollow.h"
#include "cameras/cameraPivot.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/FixedTouchField.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

// The dog at the origin facing +Z. The look area covers the screen, the stick
// (drawn over it) its bottom-left corner. The pivot turns at speed 2; the camera
// sits 6 m behind it and 2 m up, easing a tenth of the way a frame (6 a second at
// 60 frames a second). Zone 1 runs from 1 to 5 m behind the pivot, zone 2 round the
// camera's place. The rock and the bush stand far off until a test moves them.
constexpr const char* kRig = R"({"objects": [
 {"name": "Dog", "tag": "Player"},
 {"name": "HUD", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
  {"name": "Look", "layer": "UI", "components": [
   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "FixedTouchField"}]},
  {"name": "Stick", "layer": "UI", "components": [
   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [150, 150],
    "sizeDelta": [200, 200]},
   {"type": "Image"}, {"type": "FixedJoystick"}]}]},
 {"name": "Rig", "children": [
  {"name": "Pivot", "components": [{"type": "cameraPivot", "touchField": "HUD/Look:FixedTouchField", "speed": 2}],
   "children": [
    {"name": "Aim", "position": [0, 0, 2]},
    {"name": "Sight", "tag": "triggers", "layer": "Ignore Raycast", "components": [
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
     {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, -3], "size": [1, 1, 4]},
     {"type": "cameraTrigger", "index": 1, "control": "Rig/Camera:cameraControl"}]},
    {"name": "Surroundings", "tag": "triggers", "layer": "Ignore Raycast", "components": [
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
     {"type": "BoxCollider", "isTrigger": true, "center": [0, 2, -7], "size": [3, 2, 2]},
     {"type": "cameraTrigger", "index": 2, "control": "Rig/Camera:cameraControl"}]}]},
  {"name": "Camera", "position": [0, 3, -6], "components": [
   {"type": "cameraFollow", "target": "Rig/Pivot:Transform", "positionSpeed": 6, "positionOffsetY": 2,
    "positionOffsetZ": -6},
   {"type": "cameraControl", "rotationTarget": "Rig/Pivot/Aim:Transform", "offsetMaxZ": -6, "offsetMinZ": -2,
    "offsetMaxZ1": -4, "offsetMinZ1": -5},
   {"type": "Camera", "fieldOfView": 60}]}]},
 {"name": "Rock", "position": [40, 0, 40], "components": [{"type": "BoxCollider"}]},
 {"name": "Boulder", "position": [-40, 0, 40], "components": [{"type": "BoxCollider"}]}
]})";

class Rig : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadOrFail(kRig);
        frames(1);
    }
    Transform& dog() { return object("Dog").transform(); }
    Transform& pivot() { return object("Rig/Pivot").transform(); }
    Transform& camera() { return object("Rig/Camera").transform(); }
    cameraPivot& pivotRig() { return component<cameraPivot>("Rig/Pivot"); }
    cameraFollow& follow() { return component<cameraFollow>("Rig/Camera"); }
    cameraControl& control() { return component<cameraControl>("Rig/Camera"); }
    float fov() { return component<Camera>("Rig/Camera").fieldOfView; }
    // The pivot's yaw in -180..180.
    float yaw() {
        float y = pivot().eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    void finger(int id, TouchPhase phase, Vec2 at) {
        engine().system<Input>().touchEvent(id, phase, at);
        frames(1);
    }
    // Moves an object and lets the next physics step see it there.
    void place(const char* path, Vec3 at) {
        object(path).transform().setPosition(at);
        Physics::SyncTransforms();
        frames(3);
    }
};

void expectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(Rig, the_pivot_rides_a_metre_above_the_dog_and_swings_back_to_its_heading_after_a_turn) {
    expectNear(pivot().position(), {0, 1, 0}, 1e-5f, "on its first frame");
    dog().setPositionAndRotation({3, 0.5f, 4}, eulerToQuat({0, 90, 0}));
    frames(1);
    expectNear(pivot().position(), {3, 1.5f, 4}, 1e-5f, "riding on the dog");
    // A thirtieth of the way (2 × 1/60) along the normalised blend to a quarter turn.
    EXPECT_NEAR(yaw(), 2.72706f, 1e-3f);
    frames(300);
    EXPECT_NEAR(yaw(), 90, 0.05f);
    // The camera has followed round to 6 m behind the dog, which now faces +X.
    expectNear(camera().position(), {-3, 3.5f, 4}, 0.05f, "behind the dog");
}

TEST_F(Rig, a_drag_on_the_free_screen_turns_the_pivot_and_a_drag_from_the_stick_does_not) {
    engine().system<Platform>().deviceType = DeviceType::Handheld;
    finger(1, TouchPhase::Began, {640, 500});
    ASSERT_TRUE(component<FixedTouchField>("HUD/Look").Pressed);
    // 30 pixels in one frame: 30 × 1/60 × 2 = 1 degree.
    finger(1, TouchPhase::Moved, {670, 500});
    EXPECT_NEAR(yaw(), 1, 1e-4f);
    frames(10);  // the finger rests: the view stays where the drag left it
    EXPECT_NEAR(yaw(), 1, 1e-4f);
    finger(1, TouchPhase::Ended, {670, 500});
    EXPECT_NEAR(yaw(), 0.96667f, 1e-4f);  // let go, it swings back a thirtieth

    frames(300);
    finger(2, TouchPhase::Began, {150, 150});
    for (int x = 180; x <= 300; x += 30) finger(2, TouchPhase::Moved, {static_cast<float>(x), 150});
    EXPECT_FALSE(component<FixedTouchField>("HUD/Look").Pressed);
    EXPECT_NEAR(yaw(), 0, 1e-3f);
}

TEST_F(Rig, idle_the_pivot_spins_by_itself_and_a_drag_does_not_turn_it) {
    engine().system<Platform>().deviceType = DeviceType::Handheld;
    pivotRig().idle = true;
    finger(1, TouchPhase::Began, {640, 500});
    for (int k = 1; k <= 59; ++k) finger(1, TouchPhase::Moved, {640.0f + 10 * static_cast<float>(k), 500});
    // 5 degrees a second for each unit of speed.
    EXPECT_NEAR(yaw(), 10, 1e-3f);
}

TEST_F(Rig, the_camera_eases_to_its_offsets_along_the_pivots_own_axes) {
    pivotRig().speed = 60;  // the pivot takes the dog's heading in one frame
    follow().positionOffsetX = 1;
    dog().setRotation(eulerToQuat({0, 90, 0}));
    camera().setPosition({10, 3, -6});
    frames(1);
    // Facing +X: behind is -X, the pivot's right is -Z.
    expectNear(follow().targetPosition, {-6, 3, -1}, 1e-4f, "the goal");
    expectNear(camera().position(), {10 - 1.6f, 3, -6 + 0.5f}, 1e-4f, "a tenth of the way");
}

TEST_F(Rig, on_its_first_frame_the_camera_stands_at_its_goal_wherever_the_dog_starts) {
    restart();
    loadOrFail(kRig);
    dog().setPosition({30, 0, 20});  // far from the camera's place in the scene
    frames(1);
    expectNear(camera().position(), follow().targetPosition, 1e-4f, "no swoop from the scene's place");
    expectNear(follow().targetPosition, {30, 3, 14}, 1e-4f, "6 m behind the dog, 2 m over the pivot a metre above it");

    dog().setPosition({30, 0, 26});
    frames(1);
    expectNear(camera().position(), {30, 3, 14 + 0.6f}, 1e-3f, "then it eases: a tenth of the way at 6 a second");
}

TEST_F(Rig, the_back_off_distance_keeps_to_the_limits_that_the_zones_set) {
    struct Case {
        bool zone1, zone2;
        float z, x;  // before
        float zAfter, xAfter;
    };
    // Limits: back to at most -6 when both zones are clear; in to at least -2 with an
    // obstacle in the line of sight; -5..-4 and centred with one round the camera.
    const Case cases[] = {
        {false, false, -3, 0.5f, -6, 0.5f},  {false, false, -8, 0.5f, -8, 0.5f},
        {true, false, -6, 0.5f, -2, 0.5f},   {true, false, -1, 0.5f, -1, 0.5f},
        {false, true, -6, 0.5f, -5, 0},      {false, true, -3, 0.5f, -4, 0},
        {false, true, -4.5f, 0.5f, -4.5f, 0}, {true, true, -6, 0.5f, -2, 0},
        {true, true, -1, 0.5f, -1, 0},
    };
    for (const Case& c : cases) {
        control().collided1 = c.zone1;
        control().collided2 = c.zone2;
        follow().positionOffsetZ = c.z;
        follow().positionOffsetX = c.x;
        frames(2);  // at least one physics step
        const std::string what = std::to_string(c.zone1) + std::to_string(c.zone2) + " from " + std::to_string(c.z);
        EXPECT_FLOAT_EQ(follow().positionOffsetZ, c.zAfter) << what;
        EXPECT_FLOAT_EQ(follow().positionOffsetX, c.xAfter) << what;
    }
    // Nothing brings back the sideways offset once it is zeroed.
    control().collided1 = control().collided2 = false;
    frames(2);
    EXPECT_EQ(follow().positionOffsetX, 0);
}

TEST_F(Rig, following_a_ball_the_offsets_go_unlimited_but_the_camera_still_aims) {
    control().followingBall = true;
    follow().positionOffsetZ = -3;
    frames(60);
    EXPECT_EQ(follow().positionOffsetZ, -3);
    const Vec3 toAim = glm::normalize(object("Rig/Pivot/Aim").transform().position() - camera().position());
    expectNear(camera().forward(), toAim, 2e-3f, "facing the aim");
}

TEST_F(Rig, an_obstacle_in_the_line_of_sight_brings_the_camera_in_and_its_leaving_sends_it_back) {
    place("Rock", {0, 1.5f, -3});
    EXPECT_TRUE(control().collided1);
    EXPECT_FALSE(control().collided2);
    frames(120);
    EXPECT_FLOAT_EQ(follow().positionOffsetZ, -2);
    expectNear(camera().position(), {0, 3, -2}, 0.05f, "close behind the dog");

    place("Rock", {40, 0, 40});
    EXPECT_FALSE(control().collided1);
    frames(120);
    EXPECT_FLOAT_EQ(follow().positionOffsetZ, -6);
}

TEST_F(Rig, the_dog_and_things_meant_to_be_passed_through_are_no_obstacles) {
    struct Case {
        const char* tag;
        bool obstacle;
    };
    for (Case c : {Case{"Player", false}, Case{"interactable", false}, Case{"runTrigger", false},
                   Case{"triggers", false}, Case{"Untagged", true}, Case{"Wolf", true}}) {
        object("Rock").setTag(c.tag);
        place("Rock", {0, 1.5f, -3});
        EXPECT_EQ(control().collided1, c.obstacle) << c.tag;
        place("Rock", {40, 0, 40});
        EXPECT_FALSE(control().collided1) << c.tag;
    }
    // Nor does one of them clear a zone that an obstacle holds.
    place("Boulder", {0, 1.5f, -3});
    object("Rock").setTag("Player");
    place("Rock", {0, 1.5f, -3.5f});
    place("Rock", {40, 0, 40});
    EXPECT_TRUE(control().collided1);
}

TEST_F(Rig, the_first_of_two_obstacles_to_leave_a_zone_clears_it) {
    place("Rock", {0, 2.5f, -7});
    place("Boulder", {1, 2.5f, -7});
    EXPECT_TRUE(control().collided2);
    place("Rock", {40, 0, 40});
    EXPECT_FALSE(control().collided2);  // the boulder is still there: the zone keeps no count
}

TEST_F(Rig, sprinting_widens_the_view_in_steps_a_twentieth_of_a_second_apart_and_walking_narrows_it) {
    EXPECT_EQ(control().defaultFov, 60);
    control().increaseFovOnSprint();
    frames(2);
    EXPECT_EQ(fov(), 60);
    frames(1);  // a sixth of the way to 70 (10 × 1/60) each step
    EXPECT_NEAR(fov(), 60 + 10.0f / 6, 1e-4f);
    frames(3);
    EXPECT_NEAR(fov(), 70 - 10.0f * 25 / 36, 1e-4f);

    // Let go half way: the widening stops and the view narrows from where it is.
    const float from = fov();
    control().decreaseFovOnWalk();
    frames(3);
    EXPECT_NEAR(fov(), from - (from - 60) / 6, 1e-4f);
    engine().time.setTimeScale(0);  // paused, the change stands still
    const float paused = fov();
    frames(30);
    EXPECT_EQ(fov(), paused);
    engine().time.setTimeScale(1);
    frames(300);
    EXPECT_NEAR(fov(), 60, 1e-3f);
}

TEST_F(Rig, a_view_that_settles_within_rounding_of_its_target_keeps_stepping_until_the_next_sprint_event) {
    control().increaseFovOnSprint();
    frames(1200);
    // A sixth of a gap of one or two float steps rounds away: the view never quite gets there.
    EXPECT_NEAR(fov(), 70, 1e-4f);
    EXPECT_NE(fov(), 70);
    EXPECT_EQ(control().routineCount(), 1);
    control().decreaseFovOnWalk();  // which stops it, and runs its own
    EXPECT_EQ(control().routineCount(), 1);
}

}  // namespace
}  // namespace hound::test
