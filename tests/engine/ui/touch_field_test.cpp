// The look area: a drag on it becomes TouchDist, the finger's movement of the
// frame on a handheld device, the offset from a moving origin with the mouse.
#include "UiTest.h"

#include "engine/ui/FixedTouchField.h"

namespace hound::test {
namespace {

// The right half of the screen, [640, 1280] x [0, 720] at 1280 x 720.
std::string lookScene() {
    return canvasScene(list({element("Look", R"("anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                                     R"({"type": "Image", "color": [1, 1, 1, 0]}, {"type": "FixedTouchField"})")}));
}

class LookArea : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadOrFail(lookScene());
        frames(1);
    }
    FixedTouchField& field() { return component<FixedTouchField>("Canvas/Look"); }
    void handheld() { engine().system<Platform>().deviceType = DeviceType::Handheld; }
};

TEST_F(LookArea, on_a_handheld_device_the_drag_is_the_fingers_movement_of_the_frame) {
    handheld();
    down(0, {900, 300});
    frames(1);
    EXPECT_TRUE(field().Pressed);
    EXPECT_EQ(field().PointerId, 0);
    EXPECT_EQ(field().PointerOld, Vec2(900, 300));
    EXPECT_EQ(field().TouchDist, Vec2(0, 0));

    move(0, {930, 310});
    frames(1);
    EXPECT_EQ(field().TouchDist, Vec2(30, 10));
    frames(1);
    EXPECT_EQ(field().TouchDist, Vec2(0, 0)) << "a finger that stands still drags nothing";

    up(0, {930, 310});
    frames(1);
    EXPECT_FALSE(field().Pressed);
    EXPECT_EQ(field().TouchDist, Vec2(0, 0));
}

TEST_F(LookArea, a_finger_elsewhere_does_not_press_the_field) {
    handheld();
    down(0, {300, 300});  // the left half: no look area there
    frames(1);
    move(0, {350, 300});
    frames(1);
    EXPECT_FALSE(field().Pressed);
    EXPECT_EQ(field().TouchDist, Vec2(0, 0));
}

TEST_F(LookArea, a_pointer_id_beyond_the_touches_walks_down_one_a_frame) {
    handheld();
    down(0, {300, 300});  // a finger on the stick's side
    frames(1);
    down(1, {900, 300});  // the look finger: pointer id 1, the second touch
    frames(1);
    ASSERT_EQ(field().PointerId, 1);
    up(0, {300, 300});
    frames(1);  // finger 0 is still listed, as ended
    EXPECT_EQ(field().PointerId, 1);
    frames(1);  // now the look finger is the only touch: index 1 is past the end
    EXPECT_EQ(field().PointerId, 0);
    move(1, {905, 300});
    frames(1);
    EXPECT_EQ(field().TouchDist, Vec2(5, 0)) << "index 0 is the look finger now";
}

TEST_F(LookArea, losing_the_focus_or_resetC_lets_go) {
    handheld();
    down(0, {900, 300});
    frames(1);
    engine().applicationFocus(true);
    EXPECT_TRUE(field().Pressed) << "gaining the focus changes nothing";
    engine().applicationFocus(false);
    EXPECT_FALSE(field().Pressed);

    down(1, {900, 300});
    frames(1);
    ASSERT_TRUE(field().Pressed);
    field().resetC();
    EXPECT_FALSE(field().Pressed);
}

TEST_F(LookArea, with_the_mouse_the_drag_is_the_offset_from_where_it_last_turned_round) {
    input().pointerMoveEvent({900, 300});
    input().pointerButtonEvent(MouseButton::Left, true);
    frames(1);
    ASSERT_TRUE(field().Pressed);
    EXPECT_EQ(field().PointerId, -1);
    struct Step {
        float x;         // the pointer's x this frame
        float touchDist;  // TouchDist's x after it
        const char* why;
    } steps[] = {
        {920, 20, "the first move right: the origin moves to the pointer"},
        {920, 0, "standing at the origin"},
        {930, 10, "further right: the origin stays"},
        {930, 10, "standing still keeps the offset, so the view keeps turning"},
        {925, 5, "back left but still right of the origin"},
        {910, -10, "left of the origin: the origin moves to the pointer"},
        {910, 0, "standing at the new origin"},
    };
    for (const Step& s : steps) {
        input().pointerMoveEvent({s.x, 300});
        frames(1);
        EXPECT_EQ(field().TouchDist, Vec2(s.touchDist, 0)) << s.why;
    }
    input().pointerButtonEvent(MouseButton::Left, false);
    frames(1);
    EXPECT_FALSE(field().Pressed);
}

}  // namespace
}  // namespace hound::test
