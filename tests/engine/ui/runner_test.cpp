// The HUD fixture played by the hound binary: the runner's `press`, `touch`,
// `screen` and `stick` reach the widgets, and the dump shows what they did.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A full path to the fixture, handed to the binary's --scene option.
std::string hud() { return (fixturesDir() / "ui" / "scenes" / "Hud.json").string(); }

// A component's dumped fields; fails the test when the object or component is absent.
nlohmann::json fieldsOf(const RunResult& run, const std::string& path, const std::string& component) {
    const nlohmann::json* o = run.object(path);
    // ADD_FAILURE records the failure but does not stop the test. The null value returned can
    // still be indexed by the caller, whose comparison then fails instead of crashing.
    if (!o || !(*o)["components"].contains(component)) {
        ADD_FAILURE() << "no " << component << " on \"" << path << "\" in the dump";
        return {};
    }
    return (*o)["components"][component];
}

TEST(HudRunner, press_runs_a_buttons_bound_operations_with_their_arguments) {
    RunResult run = runHound(R"(
        frames 1
        press Play
        press Locked
        frames 1
        dump
    )", {"--scene", hud()});
    // Pressing Locked is reported on the error stream but does not end the run, so the exit code
    // is still 0.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(run.dump) << run.out;
    EXPECT_EQ(fieldsOf(run, "Canvas/Label", "Text")["text"], "pressed");
    // 0.25 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(fieldsOf(run, "Canvas/Bar", "Image")["fillAmount"], 0.25);
    EXPECT_THAT(run.err, HasSubstr("\"Locked\" is not interactable"));
}

// Also pins the fixture's starting values, "ready" and a full bar, which shows that the changes in
// the test above come from Play and not from Locked.
TEST(HudRunner, a_locked_button_pressed_alone_changes_nothing) {
    RunResult run = runHound(R"(
        frames 1
        press Locked
        frames 1
        dump
    )", {"--scene", hud()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fieldsOf(run, "Canvas/Label", "Text")["text"], "ready");
    EXPECT_EQ(fieldsOf(run, "Canvas/Bar", "Image")["fillAmount"], 1);
}

TEST(HudRunner, a_tap_on_the_scaled_screen_clicks_and_the_stick_command_deflects_the_stick) {
    // At 1920 x 1080 everything is 1.5 times the reference layout: Play's caption
    // at (1100, 60) is at (1650, 90).
    RunResult run = runHound(R"(
        screen 1920 1080 window
        frames 1
        touch 3 down 1650 90
        frames 1
        touch 3 up 1650 90
        stick 0.3 0.4
        frames 1
        dump
    )", {"--scene", hud()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fieldsOf(run, "Canvas/Label", "Text")["text"], "pressed");
    // Exact equality with 0.3 and 0.4 holds only if the dump writes floats in their short decimal
    // form: 0.3f widened to double is about 0.30000001.
    EXPECT_EQ(fieldsOf(run, "Canvas/Stick", "FixedJoystick")["input"], nlohmann::json::parse("[0.3, 0.4]"));
    nlohmann::json handle = fieldsOf(run, "Canvas/Stick/Handle", "RectTransform")["anchoredPosition"];
    // The elements are read by index below, which needs an array, so the test stops here if the
    // field is absent.
    ASSERT_TRUE(handle.is_array());
    // The position is in canvas units, so the screen's scale of 1.5 does not enter: 0.3 x 100 is
    // 30, not 45.
    EXPECT_NEAR(handle[0].get<double>(), 30, 1e-4) << "the handle travels the deflection times the 100-unit radius";
    EXPECT_NEAR(handle[1].get<double>(), 40, 1e-4);
    // The `window` word of the screen command shows up as fullScreen being false.
    EXPECT_EQ((*run.dump)["screen"], nlohmann::json::parse(R"({"width": 1920, "height": 1080, "fullScreen": false})"));
    EXPECT_THAT(run.err, Not(HasSubstr("warning")));
}

// The stick is deflected to (1, 0) for a frame first; otherwise a zero input could simply be the
// state it started in.
TEST(HudRunner, stick_0_0_lets_the_stick_go) {
    RunResult run = runHound(R"(
        frames 1
        stick 1 0
        frames 1
        stick 0 0
        frames 1
        dump
    )", {"--scene", hud()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fieldsOf(run, "Canvas/Stick", "FixedJoystick")["input"], nlohmann::json::parse("[0, 0]"));
}

}  // namespace
}  // namespace hound::test
