// Fingers and the mouse on buttons: a click is a pointer that comes down and
// lifts on the same button, and runs the operations bound to it in the scene.
#include "UiTest.h"

#include <algorithm>

#include "engine/ui/Button.h"

namespace hound::test {
namespace {

// The words go into the JSON unescaped, so they must hold no quotes or backslashes. The tests
// expect a click bound with say("left") to appear in the journal as "Say left Log".
std::string say(const std::string& words) {
    return std::string(R"([{"target": "Log:Probe", "method": "Say", "arg": ")") + words + R"("}])";
}

// Gives the inside of a component list, without its brackets. `extra` lands straight after the
// onClick value, so it must bring its own leading comma, as in `, "interactable": false` for
// Locked.
std::string button(const std::string& words, const std::string& extra = "") {
    return std::string(R"({"type": "Image"}, {"type": "Button", "onClick": )") + say(words) + extra + "}";
}

// At 1280 x 720 (canvas centre 640, 360):
//   Left   [240, 440] x [310, 410], its caption (a text) covering it
//   Right  [840, 1040] x [310, 410], with a plain sticker [915, 965] x [335, 385] over its middle
//   Locked [540, 740] x [110, 210], not interactable
//   Panel  [440, 840] x [485, 635], a button holding a disabled button, Inner [590, 690] x [535, 585]
std::string buttons() {
    // Sibling order matters: Sticker has to come after Right to lie over it, or the tap at (940,
    // 360) would reach the button. Log stands outside the canvas and carries the Probe that every
    // binding made by say() targets.
    return canvasScene(
        list({
            element("Left", R"("anchoredPosition": [-300, 0], "sizeDelta": [200, 100])", button("left"),
                    list({element("Caption", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                                  R"({"type": "Text", "text": "Left"})")})),
            element("Right", R"("anchoredPosition": [300, 0], "sizeDelta": [200, 100])", button("right")),
            element("Sticker", R"("anchoredPosition": [300, 0], "sizeDelta": [50, 50])", R"({"type": "Image"})"),
            element("Locked", R"("anchoredPosition": [0, -200], "sizeDelta": [200, 100])",
                    button("locked", R"(, "interactable": false)")),
            element("Panel", R"("anchoredPosition": [0, 200], "sizeDelta": [400, 150])", button("panel"),
                    list({element("Inner", R"("sizeDelta": [100, 50])",
                                  std::string(R"({"type": "Image"}, {"type": "Button", "enabled": false, "onClick": )") +
                                      say("inner") + "}")})),
        }),
        R"({"name": "Log", "components": [{"type": "Probe"}]})");
}

class Buttons : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadOrFail(buttons());
        frames(1);
    }
    // Keeps to what the bound operations wrote, so a note made by a listener added in code does
    // not count here.
    std::vector<std::string> said() { return journalOf("Say "); }
};

TEST_F(Buttons, a_tap_on_a_button_runs_its_operation_with_its_argument_once) {
    tap(0, {300, 330});
    EXPECT_EQ(said(), std::vector<std::string>{"Say left Log"});
    // Further frames without input: a click that stayed queued would run the operation again.
    frames(3);
    EXPECT_EQ(said().size(), 1u);
}

// The points are picked from the layout above. (850, 320) is 10 units inside two edges of Right
// and left of the sticker, which starts at x = 915; (640, 560) lies within Inner; (640, 260) falls
// in the gap between Locked, which ends at y = 210, and Panel, which starts at y = 485.
TEST_F(Buttons, what_a_tap_reaches) {
    struct Case {
        Vec2 at;
        std::vector<std::string> said;
        const char* why;
    } cases[] = {
        {{340, 360}, {"Say left Log"}, "the caption has no handler: the tap climbs to its button"},
        {{850, 320}, {"Say right Log"}, "the edge of a button"},
        {{940, 360}, {}, "a plain image drawn over the button catches the finger and does nothing"},
        {{640, 160}, {}, "a button that is not interactable does nothing"},
        {{640, 560}, {"Say panel Log"}, "a disabled button takes no events: the tap climbs to the button holding it"},
        {{640, 260}, {}, "nothing under the finger"},
    };
    for (const Case& c : cases) {
        // Without the reset an earlier case's entry would still be in the journal, and the whole
        // list is compared.
        resetJournal();
        tap(0, c.at);
        EXPECT_EQ(said(), c.said) << c.why;
    }
}

// Each gesture has its own finger id, and the journal is not reset between them, so the single
// entry expected at the end also shows that the first two gestures added nothing later.
TEST_F(Buttons, a_click_needs_the_finger_to_come_down_and_lift_on_the_same_button) {
    down(0, {340, 360});
    frames(1);
    move(0, {640, 260});
    frames(1);
    up(0, {640, 260});
    frames(1);
    EXPECT_TRUE(said().empty()) << "dragged off the button before lifting";

    down(1, {640, 260});
    frames(1);
    move(1, {340, 360});
    frames(1);
    up(1, {340, 360});
    frames(1);
    EXPECT_TRUE(said().empty()) << "came down beside the button";

    // Both points lie in Left's [240, 440] x [310, 410], so movement alone must not cancel the
    // click.
    down(2, {340, 360});
    frames(1);
    move(2, {400, 380});
    frames(1);
    up(2, {400, 380});
    frames(1);
    EXPECT_EQ(said(), std::vector<std::string>{"Say left Log"}) << "moved but stayed on the button";
}

// The fingers come down as 1, 2 and lift as 2, 1. The expected order, right before left, can
// therefore come only from the lifts.
TEST_F(Buttons, several_fingers_press_several_buttons_at_once) {
    down(1, {300, 330});
    down(2, {850, 320});
    frames(1);
    up(2, {850, 320});
    frames(1);
    up(1, {300, 330});
    frames(1);
    EXPECT_EQ(said(), (std::vector<std::string>{"Say right Log", "Say left Log"})) << "each in the order it lifted";
}

// Both events are queued before a frame runs, so the press must survive although the finger is
// already up. The click may come in either of the two frames; the test does not fix which.
TEST_F(Buttons, a_finger_that_lifts_in_the_frame_it_came_down_still_clicks) {
    down(4, {300, 330});
    up(4, {300, 330});
    frames(2);
    EXPECT_EQ(said(), std::vector<std::string>{"Say left Log"});
}

TEST_F(Buttons, the_mouse_clicks_as_pointer_minus_one) {
    // The button event carries no position, so the pointer has to be moved over Left first.
    input().pointerMoveEvent({300, 330});
    input().pointerButtonEvent(MouseButton::Left, true);
    frames(1);
    input().pointerButtonEvent(MouseButton::Left, false);
    frames(1);
    EXPECT_EQ(said(), std::vector<std::string>{"Say left Log"});
}

TEST_F(Buttons, code_adds_listeners_that_run_after_the_scenes_own) {
    Button& left = component<Button>("Canvas/Left");
    left.AddListener([] { note("code"); });
    tap(0, {300, 330});
    EXPECT_EQ(journalOf("code").size(), 1u);
    // Both searches run on one copy of the journal, because iterators can be compared only within
    // the same vector. If the scene's entry were missing, its iterator would be the end and the
    // comparison below would fail.
    std::vector<std::string> all = journal();
    auto scene = std::find(all.begin(), all.end(), "Say left Log");
    auto code = std::find(all.begin(), all.end(), "code");
    EXPECT_LT(scene, code);

    left.RemoveAllListeners();
    resetJournal();
    tap(0, {300, 330});
    EXPECT_EQ(said(), std::vector<std::string>{"Say left Log"}) << "the scene's listeners stay";
    EXPECT_TRUE(journalOf("code").empty());
}

}  // namespace
}  // namespace hound::test
