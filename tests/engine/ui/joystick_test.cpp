// The on-screen stick: a finger's offset from the stick's centre, in radii, cut
// to length 1 and to nothing inside the dead zone; back to rest when the finger
// lifts, when the game resets it, and when the application's focus changes.
#include "UiTest.h"

#include <functional>
#include <optional>

#include "engine/ui/Joystick.h"

namespace hound::test {
namespace {

// The stick's base is 200 x 200 canvas units centred on (160, 160): a radius of 100.
std::string stickScene() {
    return canvasScene(list({element(
        "Stick", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [160, 160], "sizeDelta": [200, 200])",
        R"({"type": "Image"}, {"type": "FixedJoystick", "background": "Canvas/Stick:RectTransform",
            "handle": "Canvas/Stick/Handle:RectTransform"})",
        list({element("Handle", R"("sizeDelta": [80, 80])", R"({"type": "Image"})")}))}));
}

class Stick : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadOrFail(stickScene());
        frames(1);
    }
    Joystick& stick() { return component<Joystick>("Canvas/Stick"); }
    Vec2 handle() { return component<RectTransform>("Canvas/Stick/Handle").anchoredPosition; }
    // A finger down at `at`, seen by the next frame.
    void press(Vec2 at) {
        down(0, at);
        frames(1);
    }
};

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST_F(Stick, the_direction_is_the_fingers_offset_in_radii_and_never_longer_than_1) {
    // The finger comes down at the stick's centre and drags to `finger`.
    struct Case {
        int width, height;  // the window
        Vec2 centre;        // the stick's centre there, pixels
        Vec2 finger;        // pixels
        float deadZone;
        Vec2 direction;
    } cases[] = {
        {1280, 720, {160, 160}, {160, 160}, 0, {0, 0}},
        {1280, 720, {160, 160}, {210, 160}, 0, {0.5f, 0}},
        {1280, 720, {160, 160}, {160, 100}, 0, {0, -0.6f}},
        {1280, 720, {160, 160}, {220, 240}, 0, {0.6f, 0.8f}},
        {1280, 720, {160, 160}, {460, 160}, 0, {1, 0}},        // three radii out: cut to the rim
        {1280, 720, {160, 160}, {460, 560}, 0, {0.6f, 0.8f}},  // (3, 4) radii: cut along its own line
        {1280, 720, {160, 160}, {175, 160}, 0.2f, {0, 0}},     // 0.15 is inside the dead zone
        {1280, 720, {160, 160}, {180, 160}, 0.2f, {0, 0}},     // on its edge too
        {1280, 720, {160, 160}, {190, 160}, 0.2f, {0.3f, 0}},  // beyond it the deflection is kept whole
        {1920, 1080, {240, 240}, {315, 240}, 0, {0.5f, 0}},    // scale 1.5: a radius of 150 pixels
        {1920, 1080, {240, 240}, {240, 90}, 0, {0, -1}},
        {640, 360, {80, 80}, {105, 80}, 0, {0.5f, 0}},         // scale 0.5: a radius of 50 pixels
    };
    for (const Case& c : cases) {
        screen(c.width, c.height);
        stick().deadZone = c.deadZone;
        press(c.centre);
        move(0, c.finger);
        frames(1);
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " finger at (" +
                           std::to_string(c.finger.x) + ", " + std::to_string(c.finger.y) + ")";
        expectNear(stick().Direction(), c.direction, what);
        EXPECT_FLOAT_EQ(stick().Horizontal(), stick().Direction().x) << what;
        EXPECT_FLOAT_EQ(stick().Vertical(), stick().Direction().y) << what;
        up(0, c.finger);
        frames(1);
        expectNear(stick().Direction(), {0, 0}, what + ", lifted");
    }
}

TEST_F(Stick, the_handle_follows_the_deflection_in_canvas_units) {
    screen(1920, 1080);
    press({315, 240});  // half a radius right
    expectNear(handle(), {50, 0}, "half of the 100-unit radius");
    stick().handleRange = 0.5f;
    move(0, {240, 390});  // a full radius up
    frames(1);
    expectNear(handle(), {0, 50}, "a handle range of 0.5 halves the travel");
}

TEST_F(Stick, dragging_on_past_the_rim_keeps_the_stick_at_full_deflection) {
    press({160, 160});
    move(0, {900, 160});  // far outside the stick: the drag still belongs to it
    frames(1);
    expectNear(stick().Direction(), {1, 0}, "held at the rim");
    move(0, {160, 130});
    frames(1);
    expectNear(stick().Direction(), {0, -0.3f}, "and back inside");
}

TEST_F(Stick, an_axis_option_keeps_one_axis_only) {
    stick().axisOptions = AxisOptions::Horizontal;
    press({220, 240});
    expectNear(stick().Direction(), {0.6f, 0}, "horizontal only");
    stick().axisOptions = AxisOptions::Vertical;
    move(0, {220, 241});
    frames(1);
    expectNear(stick().Direction(), {0, 0.81f}, "vertical only");
}

TEST_F(Stick, the_stick_comes_back_to_rest) {
    struct Case {
        const char* how;
        std::function<void()> act;
    } cases[] = {
        {"the finger lifts",
         [this] {
             up(0, {220, 240});
             frames(1);
         }},
        {"the game resets it", [this] { stick().resetControls(); }},
        {"the application loses its focus", [this] { engine().applicationFocus(false); }},
        {"the application gains its focus", [this] { engine().applicationFocus(true); }},
    };
    for (const Case& c : cases) {
        press({220, 240});
        expectNear(stick().Direction(), {0.6f, 0.8f}, "deflected first");
        c.act();
        expectNear(stick().Direction(), {0, 0}, c.how);
        expectNear(handle(), {0, 0}, std::string("the handle is centred when ") + c.how);
        up(0, {220, 240});
        frames(1);
    }
}

TEST_F(Stick, a_stick_moved_without_a_finger_goes_through_the_same_limits) {
    stick().deadZone = 0.1f;
    struct Case {
        std::optional<Vec2> held;
        Vec2 direction;
    } cases[] = {
        {Vec2(0.3f, 0.4f), {0.3f, 0.4f}},
        {Vec2(3, 4), {0.6f, 0.8f}},
        {Vec2(0.05f, 0), {0, 0}},
        {std::nullopt, {0, 0}},
    };
    for (const Case& c : cases) {
        input().stickEvent(c.held);
        frames(1);
        expectNear(stick().Direction(), c.direction, c.held ? "held" : "let go");
    }
    input().stickEvent(Vec2(0.3f, 0.4f));
    frames(3);
    expectNear(stick().Direction(), {0.3f, 0.4f}, "a held stick stays held over frames");
}

TEST_F(Stick, a_hidden_stick_keeps_its_deflection_and_takes_no_input) {
    input().stickEvent(Vec2(0.5f, 0));
    frames(1);
    object("Canvas/Stick").SetActive(false);
    input().stickEvent(std::nullopt);
    frames(1);
    expectNear(stick().Direction(), {0.5f, 0}, "hidden controls are reset by the game, not by hiding");
}

}  // namespace
}  // namespace hound::test
