// Keys, axes, fingers and the pointer as one frame's input stage leaves them.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace hound {
namespace {

// Checks how raw input events become the per-frame state that callers read. Each test feeds key,
// touch, pointer or stick events into an Input installed in a fresh Engine, runs a frame, and only
// then asks the getters. Events given between two frames are therefore seen together, and
// one-frame facts such as a press, a lift or a stick change must be read before the next frame
// replaces them. Focus is the exception: it is a flag set on Platform, which the next frame acts
// on.
class InputTest : public ::testing::Test {
protected:
    InputTest() : input(engine.install<Input>()), platform(engine.install<Platform>()) {}

    void frame() { engine.frame(); }
    // Sends presses only: the getters are asked after a later frame(), and the keys stay down
    // until a release event or a loss of focus.
    void hold(std::initializer_list<Key> keys) {
        for (Key k : keys) input.keyEvent(k, true);
    }

    // Must stay declared before the two references: members are initialised in declaration order,
    // and both references come from calls to engine.install.
    Engine engine;
    Input& input;
    Platform& platform;
};

TEST_F(InputTest, the_keyboard_axes_read_each_key_table_raw) {
    struct Case {
        std::vector<Key> held;
        float horizontal, vertical;
        bool axisKey;  // a key of either axis is held
    } cases[] = {
        {{}, 0, 0, false},
        {{Key::Right}, 1, 0, true},
        {{Key::D}, 1, 0, true},
        {{Key::Left}, -1, 0, true},
        {{Key::A}, -1, 0, true},
        {{Key::Up}, 0, 1, true},
        {{Key::W}, 0, 1, true},
        {{Key::Down}, 0, -1, true},
        {{Key::S}, 0, -1, true},
        {{Key::Right, Key::D}, 1, 0, true},     // two keys of one side count once
        {{Key::Right, Key::A}, 0, 0, true},     // opposite sides cancel, but are held
        {{Key::W, Key::S, Key::D}, 1, 0, true},
        {{Key::Up, Key::Left}, -1, 1, true},
        {{Key::Space, Key::F5}, 0, 0, false},   // other keys move nothing
    };
    // Has to contain every key named in the cases, since it is the list used to let go between
    // them.
    const Key all[] = {Key::Right, Key::D, Key::Left, Key::A, Key::Up, Key::W, Key::Down, Key::S, Key::Space, Key::F5};
    for (const Case& c : cases) {
        // One Input serves all cases, so the keys of the last one are released first. Otherwise
        // Right, still held from an early case, would cancel Left in a later one and give 0
        // instead of -1.
        for (Key k : all) input.keyEvent(k, false);
        for (Key k : c.held) input.keyEvent(k, true);
        frame();
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(input.GetAxisRaw("Vertical"), c.vertical);
        EXPECT_EQ(input.GetAxis("Horizontal"), c.horizontal) << "no smoothing";
        // Asked separately because the axis value can't tell: Right with A sums to 1 - 1 = 0, the
        // same as no key, yet keys are held.
        EXPECT_EQ(input.axisKeyHeld(), c.axisKey) << c.held.size() << " keys";
    }
}

TEST_F(InputTest, a_diagonal_has_length_root_two) {
    hold({Key::W, Key::D});
    frame();
    // Each axis reads a full 1, so the length is sqrt(1 + 1), about 1.414: the pair is not scaled
    // back to length 1.
    EXPECT_FLOAT_EQ(std::hypot(input.GetAxis("Horizontal"), input.GetAxis("Vertical")), std::sqrt(2.f));
}

TEST_F(InputTest, an_unknown_axis_reads_zero) {
    // Right is held so that a lookup that ignored case would read 1 and fail, rather than pass on
    // an idle axis.
    hold({Key::Right});
    frame();
    EXPECT_EQ(input.GetAxisRaw("horizontal"), 0) << "names are exact";
    EXPECT_EQ(input.GetAxisRaw("Jump"), 0);
}

TEST_F(InputTest, a_key_is_down_in_one_frame_held_while_down_and_up_in_one_frame) {
    input.keyEvent(Key::F5, true);
    frame();
    EXPECT_TRUE(input.GetKeyDown(Key::F5));
    EXPECT_TRUE(input.GetKey(Key::F5));
    frame();
    EXPECT_FALSE(input.GetKeyDown(Key::F5)) << "went down one frame ago";
    EXPECT_TRUE(input.GetKey(Key::F5));
    input.keyEvent(Key::F5, true);  // the system's key repeat
    frame();
    EXPECT_FALSE(input.GetKeyDown(Key::F5)) << "a repeat is not a new press";
    input.keyEvent(Key::F5, false);
    frame();
    EXPECT_TRUE(input.GetKeyUp(Key::F5));
    EXPECT_FALSE(input.GetKey(Key::F5));
    frame();
    EXPECT_FALSE(input.GetKeyUp(Key::F5));
}

TEST_F(InputTest, a_key_tapped_between_two_frames_is_down_and_up_in_the_next) {
    input.keyEvent(Key::Space, true);
    // Both events arrive before the frame, so the key is up at either end of it. Comparing held
    // states from frame to frame would miss the tap; the press and the release have to be
    // remembered on their own.
    input.keyEvent(Key::Space, false);
    frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST_F(InputTest, keys_are_named_as_scenarios_write_them) {
    EXPECT_EQ(keyFromName("Space"), Key::Space);
    EXPECT_EQ(keyFromName("F5"), Key::F5);
    EXPECT_EQ(keyFromName("Left"), Key::Left);
    // Names match by exact case, and an unknown one gives an empty optional rather than some
    // default key.
    EXPECT_EQ(keyFromName("space"), std::nullopt);
}

// --- fingers --------------------------------------------------------------------------

TEST_F(InputTest, a_finger_goes_through_its_phases_one_frame_each) {
    input.touchEvent(7, TouchPhase::Began, {100, 100});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

    input.touchEvent(7, TouchPhase::Moved, {110, 95});
    // The delta runs from the position at the last frame, not from the previous event: (130 - 100,
    // 90 - 100) = (30, -10), where the last move alone would give (20, -5).
    input.touchEvent(7, TouchPhase::Moved, {130, 90});
    frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(130, 90));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(30, -10)) << "both moves of the frame";

    frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0, 0));

    input.touchEvent(7, TouchPhase::Ended, {130, 90});
    frame();
    ASSERT_EQ(input.touchCount(), 1) << "an ended touch is seen for the frame it ends in";
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, a_finger_that_lifts_in_the_frame_it_comes_down_is_seen_down_first) {
    input.touchEvent(1, TouchPhase::Began, {50, 50});
    input.touchEvent(1, TouchPhase::Moved, {60, 50});
    // All three events precede one frame, but a touch shows a single phase per frame. The lift is
    // held back and appears in the second frame, with no further event sent.
    input.touchEvent(1, TouchPhase::Ended, {60, 50});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(60, 50)) << "the move before the lift is applied at once";
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, fingers_are_independent_and_listed_in_the_order_they_came_down) {
    input.touchEvent(2, TouchPhase::Began, {10, 10});
    frame();
    input.touchEvent(5, TouchPhase::Began, {20, 20});
    // Sent after finger 5 comes down, yet finger 2 stays at index 0: the list follows the order of
    // landing, not of the latest events.
    input.touchEvent(2, TouchPhase::Moved, {15, 10});
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(1).fingerId, 5);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    input.touchEvent(2, TouchPhase::Ended, {15, 10});
    frame();
    // The first frame shows finger 2 as Ended and this one drops it, so finger 5 moves from index
    // 1 to 0. An index is good for one frame only; fingerId is what follows a finger.
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 5);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, moves_and_lifts_of_a_finger_that_is_not_down_are_ignored) {
    input.touchEvent(3, TouchPhase::Moved, {10, 10});
    input.touchEvent(4, TouchPhase::Ended, {10, 10});
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

// --- the pointer and the stick --------------------------------------------------------------

TEST_F(InputTest, the_mouse_axes_are_a_tenth_of_the_pointers_pixels_this_frame) {
    // Gives the pointer a known starting place, so the next frame measures (130 - 100) / 10 = 3
    // and (80 - 100) / 10 = -2.
    input.pointerMoveEvent({100, 100});
    frame();
    input.pointerMoveEvent({130, 80});
    frame();
    EXPECT_EQ(input.mousePosition(), Vec2(130, 80));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2);
    frame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0) << "a pointer that stands still";
}

TEST_F(InputTest, mouse_buttons_are_down_held_and_up_like_keys) {
    input.pointerButtonEvent(MouseButton::Left, true);
    frame();
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    EXPECT_FALSE(input.GetMouseButton(MouseButton::Right));
    frame();
    EXPECT_TRUE(input.GetMouseButton(MouseButton::Left));
    EXPECT_FALSE(input.GetMouseButtonDown(MouseButton::Left));
    input.pointerButtonEvent(MouseButton::Left, false);
    frame();
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
}

TEST_F(InputTest, a_stick_change_is_seen_in_its_frame_only) {
    input.stickEvent(Vec2(0.5f, 0));
    frame();
    ASSERT_TRUE(input.stickChange());
    EXPECT_FALSE(input.stickChange()->released);
    EXPECT_EQ(input.stickChange()->direction, Vec2(0.5f, 0));
    frame();
    // The stick is still pushed to 0.5 here; no event came, so no change is reported. An empty
    // value means "nothing new", not "centred".
    EXPECT_FALSE(input.stickChange());
    // An empty direction is how a release is sent; it arrives as a change with released set.
    input.stickEvent(std::nullopt);
    frame();
    ASSERT_TRUE(input.stickChange());
    EXPECT_TRUE(input.stickChange()->released);
}

// --- focus ---------------------------------------------------------------------------------

TEST_F(InputTest, losing_the_focus_lets_go_of_every_key_button_and_finger) {
    hold({Key::W});
    input.pointerButtonEvent(MouseButton::Left, true);
    input.touchEvent(1, TouchPhase::Began, {10, 10});
    // Lets the key, button and finger register as down first, so that the next frame has something
    // to let go of.
    frame();
    // No release events follow: the frame itself must produce them from the lost focus.
    platform.hasFocus = false;
    frame();
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
    ASSERT_EQ(input.touchCount(), 1);
    // Canceled, not Ended, so a finger cut off by the focus can be told from one that was lifted.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.GetKeyUp(Key::W)) << "let go once, not every frame without focus";
}

}  // namespace
}  // namespace hound
