// The touch look: drags on the free screen turn the dog's free-look camera round
// the dog, only with touch input; the intro puts the camera behind the dog.
#include <gmock/gmock.h>

#include "dog/CrocodileController.h"
#include "dog/TouchTranslator.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/FreeLookCamera.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::Contains;

// The dog's controller is switched off: only its input device and its pose matter
// here. The look area covers the screen.
std::string lookScene(const char* inputBy, bool withDog = true) {
    std::string dog = withDog ? R"({"name": "Dog", "tag": "Player", "rotation": [0, 200, 0], "components": [
        {"type": "CrocodileController", "enabled": false, "inputBy": ")" + std::string(inputBy) + R"("}]},)"
                              : "";
    return R"({"objects": [)" + dog + R"(
 {"name": "HUD", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
  {"name": "Look", "layer": "UI", "components": [
   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "FixedTouchField"}]}]},
 {"name": "LookCam", "components": [{"type": "FreeLookCamera"},
  {"type": "TouchTranslator", "freeLookCam": "LookCam:FreeLookCamera", "touchField": "HUD/Look:FixedTouchField"}]}
]})";
}

class TouchLook : public GameTest {
protected:
    void open(const char* inputBy, bool withDog = true) {
        engine().system<Platform>().deviceType = DeviceType::Handheld;
        loadOrFail(lookScene(inputBy, withDog));
        frames(1);
    }
    TouchTranslator& translator() { return component<TouchTranslator>("LookCam"); }
    FreeLookCamera& look() { return component<FreeLookCamera>("LookCam"); }
    void finger(TouchPhase phase, Vec2 at) {
        engine().system<Input>().touchEvent(1, phase, at);
        frames(1);
    }
};

TEST_F(TouchLook, with_touch_input_only_drags_turn_the_camera_round_the_dog) {
    open("Touch");
    EXPECT_EQ(translator().wolfController.get(), &component<CrocodileController>("Dog"));
    EXPECT_EQ(look().follow.get(), &object("Dog").transform());
    EXPECT_EQ(look().lookAt.get(), &object("Dog").transform());
    EXPECT_EQ(look().xAxis.inputAxisName, "");
    EXPECT_EQ(look().yAxis.inputAxisName, "");

    look().xAxis.value = 10;
    look().yAxis.value = 0.5f;
    frames(30);  // no finger down: nothing moves
    EXPECT_EQ(look().xAxis.value, 10);
    EXPECT_EQ(look().yAxis.value, 0.5f);

    // At 60 frames a second and sensitivity 1 a frame weighs 1/60: 30 pixels to the
    // right turn the camera half a degree; 30 up raise the height blend by 0.05.
    finger(TouchPhase::Began, {600, 300});
    finger(TouchPhase::Moved, {630, 330});
    EXPECT_NEAR(look().xAxis.value, 10.5f, 1e-4f);
    EXPECT_NEAR(look().yAxis.value, 0.55f, 1e-5f);
    translator().SetSensitivty(2);  // 3: a frame weighs 3/60
    EXPECT_FLOAT_EQ(translator().sensitivity, 3);
    finger(TouchPhase::Moved, {610, 330});
    EXPECT_NEAR(look().xAxis.value, 9.5f, 1e-4f);
}

TEST_F(TouchLook, the_intro_puts_the_camera_behind_the_dog_whatever_it_looked_at) {
    open("Touch");
    look().xAxis.value = -40;
    look().yAxis.value = 0.95f;
    translator().ForceCameraBehindPlayer();
    EXPECT_NEAR(look().xAxis.value, 200, 1e-3f);  // the dog's own yaw
    EXPECT_FLOAT_EQ(look().yAxis.value, 0.6f);
}

TEST_F(TouchLook, with_the_keyboard_the_camera_keeps_its_own_axes_and_drags_do_nothing) {
    open("MouseKeyboard");
    EXPECT_THAT(engine().log.lines(), Contains("Not using Touch Input"));
    EXPECT_FALSE(translator().enabled());
    EXPECT_EQ(look().xAxis.inputAxisName, "Mouse X");
    EXPECT_EQ(look().follow.get(), &object("Dog").transform());
    finger(TouchPhase::Began, {600, 300});
    finger(TouchPhase::Moved, {660, 300});
    EXPECT_EQ(look().xAxis.value, 0);
}

TEST_F(TouchLook, without_a_dog_it_warns_stays_off_and_leaves_the_camera_alone) {
    open("Touch", false);
    EXPECT_THAT(engine().log.lines(), Contains("warning: Missing Wolf Controller in at Start()"));
    EXPECT_FALSE(translator().enabled());
    EXPECT_EQ(look().follow.get(), nullptr);
    EXPECT_EQ(look().xAxis.inputAxisName, "Mouse X");
    // The cut-scene still hands over: with no dog to stand behind, nothing turns.
    look().yAxis.value = 0.2f;
    translator().ForceCameraBehindPlayer();
    EXPECT_EQ(look().yAxis.value, 0.2f);
}

}  // namespace
}  // namespace hound::test
