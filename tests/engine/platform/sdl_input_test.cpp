// SDL's events as the game receives them: keys by their place on the keyboard,
// the mouse as the pointer in drawable pixels from the bottom-left, fingers as
// touches with small ids reused as they lift, and a game controller's sticks and
// buttons.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/GamepadButtons.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/Button.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

// Feeds hand-made SDL events to an SdlInput and checks what the game then reads from Input, or
// which UI buttons a controller presses. The small builders fill in the fields the tests need, and
// the fixture's send hands over a batch and runs one frame. One call to send therefore stands for
// one frame: events in the same batch fall between the same two frames, and those in separate
// calls reach successive ones. Cases that need a single batch sit in a table run by one
// parameterised test; those that depend on what came before have tests of their own.
SDL_Event key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The position is in window units from the top-left. SDL marks mouse events it makes up from
// touches with SDL_TOUCH_MOUSEID in `which`, and a case passes that to imitate them.
SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event mouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Here x and y are fractions of the window from its top-left, 0 to 1, not window units as for the
// mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Unlike in the mouse builders, `which` is the axis, not the device. Values run from -32768 to
// 32767, and one event carries one axis, so a stick position takes two.
SDL_Event axis(Uint8 which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which;
    e.caxis.value = value;
    return e;
}

SDL_Event padButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

class SdlInputTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gamepad_ = &engine().system<Gamepad>();
        sdl_ = std::make_unique<SdlInput>(input(), *gamepad_);
        // A 1280 × 720 window on a display of twice the density.
        sdl_->setScreen(1280, 720, 2560, 1440);
        // Gives the frames a scene to run in; the controller test loads its own over it.
        loadOrFail(R"({"objects": [{"name": "Nothing"}]})");
    }
    Input& input() { return engine().system<Input>(); }
    // Events arrive between frames and take effect at the next one.
    void send(const std::vector<SDL_Event>& events) {
        // The list's order is the order of arrival. An empty list only runs a frame, which is how
        // a test looks at input that is held or has gone quiet.
        for (const SDL_Event& e : events) sdl_->handle(e);
        frames(1);
    }
    Gamepad* gamepad_ = nullptr;
    std::unique_ptr<SdlInput> sdl_;
};

struct KeyCase {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<SDL_Event> events;
    std::function<void(const Input&)> check;
};

// GoogleTest finds this by argument type and prints the name on failure, where it would otherwise
// dump the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Keys : public SdlInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, reach_the_game_as_its_keys_and_axes) {
    send(GetParam().events);
    GetParam().check(input());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(
        KeyCase{"w_walks_forward", {key(SDL_SCANCODE_W, true)},
                [](const Input& in) {
                    EXPECT_TRUE(in.GetKey(Key::W));
                    // On the frame of the press a key is both held and newly down; the next frame
                    // only the first remains true.
                    EXPECT_TRUE(in.GetKeyDown(Key::W));
                    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1);
                }},
        KeyCase{"the_left_arrow_steers_left", {key(SDL_SCANCODE_LEFT, true)},
                [](const Input& in) { EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1); }},
        KeyCase{"a_and_d_together_cancel", {key(SDL_SCANCODE_A, true), key(SDL_SCANCODE_D, true)},
                [](const Input& in) { EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0); }},
        KeyCase{"s_backs_up", {key(SDL_SCANCODE_S, true)},
                [](const Input& in) { EXPECT_EQ(in.GetAxisRaw("Vertical"), -1); }},
        KeyCase{"space_and_f5_and_f12_and_escape",
                {key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_F5, true), key(SDL_SCANCODE_F12, true),
                 key(SDL_SCANCODE_ESCAPE, true)},
                [](const Input& in) {
                    EXPECT_TRUE(in.GetKeyDown(Key::Space));
                    EXPECT_TRUE(in.GetKeyDown(Key::F5));
                    EXPECT_TRUE(in.GetKeyDown(Key::F12));
                    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
                }},
        KeyCase{"left_shift_is_the_sprint_key_and_moves_no_axis", {key(SDL_SCANCODE_LSHIFT, true)},
                [](const Input& in) {
                    EXPECT_TRUE(in.GetKeyDown(Key::LeftShift));
                    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
                    EXPECT_EQ(in.GetAxisRaw("Vertical"), 0);
                }},
        KeyCase{"a_key_the_game_has_no_use_for_does_nothing", {key(SDL_SCANCODE_Q, true)},
                [](const Input& in) {
                    // Goes through all the keys rather than a few, so a scancode mapped to the
                    // wrong one is caught as well.
                    for (int k = 0; k < static_cast<int>(Key::Count); ++k) EXPECT_FALSE(in.GetKey(static_cast<Key>(k)));
                }},
        KeyCase{"a_key_pressed_and_released_between_frames_still_went_down",
                {key(SDL_SCANCODE_F5, true), key(SDL_SCANCODE_F5, false)},
                [](const Input& in) {
                    // The press has to be remembered as an event: comparing the key's state from
                    // frame to frame would find it up both times and lose the tap.
                    EXPECT_TRUE(in.GetKeyDown(Key::F5));
                    EXPECT_FALSE(in.GetKey(Key::F5));
                }},
        KeyCase{"the_mouse_is_the_pointer_in_drawable_pixels_from_the_bottom", {mouseMove(100, 50)},
                [](const Input& in) {
                    // The middle of window unit (100, 50) on a display of twice the density.
                    EXPECT_EQ(in.mousePosition(), Vec2(201, 1440 - 101));
                }},
        KeyCase{"the_left_button_holds_the_pointer_down", {mouseButton(SDL_BUTTON_LEFT, true, 640, 360)},
                [](const Input& in) {
                    EXPECT_TRUE(in.GetMouseButtonDown(MouseButton::Left));
                    // No motion came first, so the button event itself must place the pointer. The
                    // middle of unit 640 is 640.5 * 2 = 1281 pixels across, and 360.5 * 2 = 721
                    // from the top leaves 1440 - 721 = 719 from the bottom.
                    EXPECT_EQ(in.mousePosition(), Vec2(1281, 1440 - 721));
                }},
        KeyCase{"the_right_button_is_not_the_left", {mouseButton(SDL_BUTTON_RIGHT, true, 10, 10)},
                [](const Input& in) {
                    EXPECT_TRUE(in.GetMouseButton(MouseButton::Right));
                    EXPECT_FALSE(in.GetMouseButton(MouseButton::Left));
                }},
        KeyCase{"mouse_events_copied_from_a_finger_are_left_to_the_finger",
                {mouseMove(10, 10, SDL_TOUCH_MOUSEID), mouseButton(SDL_BUTTON_LEFT, true, 10, 10, SDL_TOUCH_MOUSEID)},
                [](const Input& in) {
                    EXPECT_FALSE(in.GetMouseButton(MouseButton::Left));
                    // The pointer has not left its starting place, so the copied motion was
                    // dropped as well as the press. Taking either would count one finger twice, as
                    // a touch and as a mouse.
                    EXPECT_EQ(in.mousePosition(), Vec2(0, 0));
                }},
        KeyCase{"a_finger_is_a_touch_in_pixels_from_the_bottom", {finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f)},
                [](const Input& in) {
                    ASSERT_EQ(in.touchCount(), 1);
                    // SDL's id 77 is replaced by the lowest one free.
                    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
                    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
                    // A quarter of 2560 is 640 across. A quarter of 1440 is 360 from the top,
                    // which is 1080 from the bottom.
                    EXPECT_EQ(in.GetTouch(0).position, Vec2(640, 1080));
                }},
        KeyCase{"two_fingers_at_once_are_two_touches",
                {finger(SDL_FINGERDOWN, 77, 0.1f, 0.5f), finger(SDL_FINGERDOWN, 91, 0.9f, 0.5f)},
                [](const Input& in) {
                    ASSERT_EQ(in.touchCount(), 2);
                    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
                    EXPECT_EQ(in.GetTouch(1).fingerId, 1);
                    EXPECT_GT(in.GetTouch(1).position.x, in.GetTouch(0).position.x);
                }},
        KeyCase{"a_finger_that_was_never_down_does_not_move",
                {finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f), finger(SDL_FINGERUP, 5, 0.5f, 0.5f)},
                [](const Input& in) { EXPECT_EQ(in.touchCount(), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlInputTest, a_lifted_finger_frees_its_id_for_the_next) {
    send({finger(SDL_FINGERDOWN, 500, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 501, 0.2f, 0.2f)});
    send({finger(SDL_FINGERUP, 500, 0.1f, 0.1f)});
    send({finger(SDL_FINGERDOWN, 502, 0.3f, 0.3f)});
    ASSERT_EQ(input().touchCount(), 2);
    // The list is in order of arrival, not of id. Fingers 500 and 501 got ids 0 and 1; once 500
    // has lifted, 501 moves to the front still holding 1, and 502 comes after it with the freed 0.
    // Code that follows a finger must go by its id, never by its index.
    EXPECT_EQ(input().GetTouch(0).fingerId, 1);
    EXPECT_EQ(input().GetTouch(1).fingerId, 0) << "the id the first finger had";
}

TEST_F(SdlInputTest, a_dragged_finger_moves_its_touch) {
    send({finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f)});
    send({finger(SDL_FINGERMOTION, 8, 0.6f, 0.4f)});
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Moved);
    // From 0.5 to 0.6 of 2560 pixels is 256. The fall from 0.5 to 0.4 is measured from the top, so
    // the finger went up, and 0.1 * 1440 gives a positive 144.
    EXPECT_NEAR(input().GetTouch(0).deltaPosition.x, 256, 1e-3);
    EXPECT_NEAR(input().GetTouch(0).deltaPosition.y, 144, 1e-3);
}

TEST_F(SdlInputTest, a_held_key_repeating_is_one_press) {
    send({key(SDL_SCANCODE_SPACE, true)});
    send({key(SDL_SCANCODE_SPACE, true, true), key(SDL_SCANCODE_SPACE, true, true)});
    EXPECT_TRUE(input().GetKey(Key::Space));
    // The key went down in the batch before; a repeat taken for a press would make this true again
    // on every repeat while the key is held.
    EXPECT_FALSE(input().GetKeyDown(Key::Space));
}

TEST_F(SdlInputTest, the_left_stick_steers_and_lets_go_at_rest) {
    send({axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), axis(SDL_CONTROLLER_AXIS_LEFTY, 0)});
    // stickChange may be empty, so it is asserted before it is dereferenced.
    ASSERT_TRUE(input().stickChange());
    EXPECT_FALSE(input().stickChange()->released);
    EXPECT_NEAR(input().stickChange()->direction.x, 1, 1e-4);
    // Pushed up: SDL's y grows downwards, the game's upwards.
    send({axis(SDL_CONTROLLER_AXIS_LEFTX, 0), axis(SDL_CONTROLLER_AXIS_LEFTY, -32768)});
    ASSERT_TRUE(input().stickChange());
    // The range is lopsided, and -32768 / 32767 misses a whole step by about 0.00003, which the
    // tolerance covers. The batch also sets x back to 0: an axis keeps its last value, and a full
    // x would make the direction diagonal.
    EXPECT_NEAR(input().stickChange()->direction.y, 1, 1e-4);
    // Inside the dead zone: let go, once.
    send({axis(SDL_CONTROLLER_AXIS_LEFTY, -3000)});
    ASSERT_TRUE(input().stickChange());
    // -3000 is about 9% of full travel, with x still at 0 from the batch before.
    EXPECT_TRUE(input().stickChange()->released);
    send({});
    // Letting go is reported for one frame; without new events the next one has nothing to tell.
    EXPECT_FALSE(input().stickChange());
}

// SDL's A and X are the lower and left face buttons, which the scene binds as south and west, so A
// must bite and X must eat.
TEST_F(SdlInputTest, controller_buttons_press_the_ui_buttons_the_scene_binds) {
    loadOrFail(R"({"objects": [
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bite", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Eat", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
      {"name": "Pad", "components": [{"type": "GamepadButtons", "south": "HUD/Bite:Button", "west": "HUD/Eat:Button"}]}
    ]})");
    int bites = 0, meals = 0;
    component<Button>("HUD/Bite").AddListener([&] { ++bites; });
    component<Button>("HUD/Eat").AddListener([&] { ++meals; });
    send({padButton(SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_EQ(bites, 1);
    EXPECT_EQ(meals, 0);
    send({});  // held: no second bite
    EXPECT_EQ(bites, 1);
    // Letting go of A here makes its next press a fresh one, so the last check below fails to
    // count a bite because the button is disabled, not because A was still held.
    send({padButton(SDL_CONTROLLER_BUTTON_A, false), padButton(SDL_CONTROLLER_BUTTON_X, true)});
    EXPECT_EQ(meals, 1);
    // A button that cannot be pressed by a finger cannot be pressed by the controller either.
    component<Button>("HUD/Bite").setInteractable(false);
    send({padButton(SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_EQ(bites, 1);
}

}  // namespace
}  // namespace hound::test
