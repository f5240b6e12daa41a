// Scenarios run in this process against the fixture project, where the test
// behaviours are known: what each command does, when it reaches the game, and
// how a bad line stops the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Scenario.h"
#include "engine/core/Random.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// What one call of run() left behind. err holds either the parser's message or what was written to
// std::cerr during the run.
struct Outcome {
    int exitCode = -1;
    std::string err;
    json dump;  // the last dump written to the --dump file; null when none was

    // The pointer leads into this Outcome's own dump, so it is valid only while the Outcome lives
    // and is not assigned again. It is null when the path is not found.
    const json* object(std::string_view path) const {
        // Without a dump the JSON value is null, and looking up a key in a const null value
        // throws.
        if (!dump.is_object()) return nullptr;
        for (const json& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
};

// The runner on the fixture project, starting on its Meadow scene.
class Scenarios : public GameTest {
protected:
    // Read by options() when the game is set up. A test that changes it must call restart() before
    // run(), or the game already made keeps its old scene.
    std::string startScene = "0";
    RunOptions options() override {
        // Starts from the base fixture's options and replaces only the scene, so whatever else
        // GameTest sets up stays in force.
        RunOptions o = GameTest::options();
        o.scene = startScene;
        return o;
    }

    // Parses the text, then runs it on the fixture's current game. It does not restart that game:
    // frames, store and scene carry over to another call, so tests that run several scenarios call
    // restart() in between.
    Outcome run(const std::string& text) {
        Outcome out;
        Result<Scenario> scenario = Scenario::parse(text);
        if (!scenario) {
            // A text that does not parse never reaches the game. Status 2 is the one the binary
            // gives for such a text, so tests can treat both kinds of failure alike.
            out.exitCode = 2;
            out.err = scenario.message();
            return out;
        }
        fs::path dumpFile = scratch_.path() / "dump.json";
        // A dump left by an earlier run in the same test would otherwise be read as this run's,
        // and tests that expect no dump would fail.
        fs::remove(dumpFile);
        std::ostringstream err;
        // The runner reports on std::cerr, so its buffer is swapped for a string while it runs.
        // The old buffer must be put back before err goes out of scope, or std::cerr would write
        // to a destroyed one.
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        out.exitCode = runScenario(game(), *scenario, dumpFile);
        std::cerr.rdbuf(old);
        out.err = err.str();
        // Without a file the dump stays null, which is how tests see that the run stopped before a
        // dump command.
        if (fs::exists(dumpFile)) out.dump = json::parse(std::ifstream(dumpFile));
        return out;
    }
};

TEST_F(Scenarios, commands_before_the_first_frames_act_before_the_scene_exists) {
    // -1 is a value neither command sets, so a hook that never ran cannot pass for one that saw
    // the right numbers.
    int hitsAtAwake = -1, coinsAtAwake = -1;
    // The hook reads both values while Level wakes, which is the earliest point where a behaviour
    // could miss them.
    on("Awake Level", [&](Probe&) {
        hitsAtAwake = Tally::Hits;
        coinsAtAwake = engine().store().get("Coins");
    });
    Outcome o = run(R"(
        store Coins 12
        setstatic Tally.Hits 4
        dump
        frames 1
    )");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(hitsAtAwake, 4);
    EXPECT_EQ(coinsAtAwake, 12);
    // The dump was written before the scene was made.
    EXPECT_EQ(o.dump["scene"], nullptr);
    // Frame 0 and a null scene show that the dump itself does not bring the scene into being, yet
    // the store and the statics already hold the new values.
    EXPECT_EQ(o.dump["frame"], 0);
    EXPECT_EQ(o.dump["store"]["Coins"], 12);
    EXPECT_EQ(o.dump["statics"]["Tally"]["Hits"], 4);
}

TEST_F(Scenarios, commands_that_need_the_scene_are_errors_before_it) {
    for (const char* command : {"set Level:Probe.label \"x\"", "call Level:Probe.Ping", "press Play"}) {
        Outcome o = run(std::string("# first line\n") + command + "\nframes 1\n");
        EXPECT_EQ(o.exitCode, 2) << command;
        EXPECT_THAT(o.err, HasSubstr("scenario:2: ")) << command;
        EXPECT_THAT(o.err, HasSubstr("needs the scene")) << command;
        restart();
    }
}

TEST_F(Scenarios, press_reaches_the_button_at_the_next_frames_input_stage) {
    Outcome o = run(R"(
        frames 1
        press Play
        dump
        frames 1
    )");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    std::vector<std::string> frame2;
    bool inFrame2 = false;
    // Skips everything up to the press, whose own journal entry becomes frame2[0]; the rest is
    // what followed it.
    for (const std::string& e : journal()) {
        if (e == "Say play Level") inFrame2 = true;
        if (inFrame2) frame2.push_back(e);
    }
    // Nothing happens at the command; the press comes first in the next frame.
    ASSERT_FALSE(frame2.empty());
    // The fixed step comes right after the press, so the press is handled ahead of the simulation
    // and not between it and Update.
    EXPECT_EQ(frame2[1], "FixedUpdate Level");
    // The dump line stands after the press but before the next frames, so the count is still 1.
    EXPECT_EQ(o.dump["frame"], 1);
}

TEST_F(Scenarios, a_button_that_cannot_be_pressed) {
    struct Case {
        const char* press;
        int exitCode;
        const char* err;
    };
    // A locked button only draws a warning and the run goes on to status 0. An inactive button, an
    // unknown object and an object without a button are mistakes in the scenario and stop it with
    // 2. The locked button is named both by its bare name and by its full path.
    const Case cases[] = {
        {"Locked", 0, "warning: press: \"Locked\" is not interactable"},
        {"HUD/Locked", 0, "is not interactable"},
        {"Level/fade in", 2, "scenario:3: press: \"Level/fade in\" is inactive"},
        {"Nobody", 2, "scenario:3: press: no object \"Nobody\""},
        {"Level", 2, "scenario:3: press: \"Level\" has no button"},
    };
    for (const Case& c : cases) {
        Outcome o = run(std::string("frames 1\n\npress ") + c.press + "\nframes 1\n");
        EXPECT_EQ(o.exitCode, c.exitCode) << c.press;
        EXPECT_THAT(o.err, HasSubstr(c.err)) << c.press;
        // Checked for the warning cases too: status 0 must not mean that the press went through.
        EXPECT_THAT(journalOf("Ping"), IsEmpty());
        restart();
    }
}

TEST_F(Scenarios, set_writes_a_scene_field_at_once) {
    // No frame runs between the set lines and the dump, so a change that waited for the next frame
    // would be missing from it. Values are JSON, and an object reference is written as the
    // object's path.
    Outcome o = run(R"(
        frames 1
        set Level/Wolf[0]:FieldBag.speed 2.5
        set Level/Wolf[0]:FieldBag.target [1, 2, 3]
        set Level/Wolf[0]:FieldBag.mood "Sleepy"
        set Level/Wolf[0]:FieldBag.buddy "HUD/Play"
        set Level/Wolf[0]:FieldBag.range {"max": 4}
        set Level/fade in:Probe.label "faded"
        set HUD/Play:TestButton.interactable false
        set Level:Probe.enabled false
        dump
    )");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    const json* wolf = o.object("Level/Wolf[0]");
    ASSERT_NE(wolf, nullptr);
    const json& bag = (*wolf)["components"]["FieldBag"];
    EXPECT_EQ(bag["speed"], 2.5);
    EXPECT_EQ(bag["target"], json::parse("[1, 2, 3]"));
    EXPECT_EQ(bag["mood"], "Sleepy");
    EXPECT_EQ(bag["buddy"], "HUD/Play");
    // The command names only max, and min still reads 0: a partial value for a nested field leaves
    // a complete one behind.
    EXPECT_EQ(bag["range"], json::parse(R"({"min": 0, "max": 4})"));
    // "fade in" is inactive, and its name contains a space. Neither keeps set from reaching the
    // component.
    EXPECT_EQ(component<Probe>("Level/fade in").label, "faded");
    EXPECT_EQ((*o.object("HUD/Play"))["components"]["TestButton"]["interactable"], false);
    EXPECT_EQ((*o.object("Level"))["components"]["Probe"]["enabled"], false);
    // Exactly one entry is expected. Clearing the button's interactable field is not a disable,
    // while writing enabled on a component runs its OnDisable.
    EXPECT_THAT(journalOf("OnDisable"), ElementsAre("OnDisable Level"));
}

TEST_F(Scenarios, set_on_a_collider_reshapes_it_from_the_next_step) {
    // The ground is 1 high and centred at y = -0.5, so its top lies at y = 0 and a resting ball's
    // centre is as high as its radius.
    startScene = scratch_.write("Ball.json", R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Ball", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})")
                     .string();
    // The new start scene is used only by a game set up after the assignment.
    restart();
    // The first 30 frames let the ball run with its old shape. The 90 that follow, 1.5 s, give the
    // physics time to push the larger sphere out of the ground.
    Outcome o = run("frames 30\nset Ball:SphereCollider.radius 1.5\nframes 90\ndump\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    ASSERT_NE(o.object("Ball"), nullptr);
    // With radius 1.5 on a floor at y = 0 the centre settles near 1.5. The tolerance leaves room
    // for the small overlap or gap a physics solver may keep.
    EXPECT_NEAR((*o.object("Ball"))["position"][1].get<float>(), 1.5f, 0.03f);
}

TEST_F(Scenarios, a_hash_inside_a_quoted_value_is_no_comment) {
    // The line has two hashes: the one within the quotes belongs to the value, and the one after
    // them starts a comment. Cutting at the first would leave an unclosed string that is not JSON.
    Outcome o = run("frames 1\nset Level:Probe.label \"dog #1\"   # the first dog\ndump\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ((*o.object("Level"))["components"]["Probe"]["label"], "dog #1");
}

TEST_F(Scenarios, call_runs_an_operation_with_its_arguments) {
    // Arguments form a JSON array with one element per parameter, and Ping, which takes none,
    // needs no array. The path given to Aim arrives as the object itself, so the journal shows its
    // name, Wolf, without the index.
    Outcome o = run(R"(
        frames 1
        call Level:Probe.Say ["woof"]
        call Level:Probe.Aim ["Level/Wolf[1]"]
        call Level:Probe.Count [3]
        call Level/fade in:Probe.Ping
        call Level:Spawner.Spawn
        dump
    )");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_THAT(journalOf("Say"), ElementsAre("Say woof Level"));
    EXPECT_THAT(journalOf("Aim"), ElementsAre("Aim Wolf Level"));
    EXPECT_THAT(journalOf("Count"), ElementsAre("Count 3 Level"));
    // The entry ends in the probe's label, "fade", and not in the object's name, "fade in". The
    // call works although the object is inactive.
    EXPECT_THAT(journalOf("Ping"), ElementsAre("Ping fade"));
    // The spawned object and its child are in the dump with no frame run after the call.
    EXPECT_NE(o.object("Crate"), nullptr);
    EXPECT_NE(o.object("Crate/Lid"), nullptr);
}

TEST_F(Scenarios, a_bad_line_stops_the_run_with_its_number) {
    struct Case {
        const char* line;
        const char* err;
    };
    // Some values are chosen to show a silent conversion. 4294967396 is 2^32 + 100 and would
    // shrink to 100 in 32 bits; 18446744073709551615 is 2^64 - 1 and would turn into -1. 1e300
    // fits a double but not a float, and 1e400 fits neither. The nested array is 33 deep, one more
    // than the limit.
    const Case cases[] = {
        {"jump 3", "scenario:4: unknown command \"jump\""},
        {"frames", "scenario:4: usage: frames N"},
        {"frames two", "scenario:4: expected a frame count, got \"two\""},
        {"frames -3", "scenario:4: frames: the count must not be negative"},
        {"wait -1", "scenario:4: wait: seconds must not be negative"},
        {"load Atlantis", "scenario:4: unknown scene \"Atlantis\""},
        {"key Tab down", "scenario:4: unknown key \"Tab\""},
        {"key Space sideways", "scenario:4: usage: key NAME down|up"},
        {"stick 1", "scenario:4: usage: stick X Y"},
        {"touch 1 hover 3 4", "scenario:4: usage: touch ID down|move|up|cancel X Y"},
        {"store Coins many", "scenario:4: expected an integer, got \"many\""},
        {"set Level:Probe.labl \"x\"", "scenario:4: Probe has no field \"labl\""},
        {"set Level:Probe.label 3", "scenario:4: set field \"label\": expected a string, got an integer"},
        {"set Level:Probe.label {oops", "scenario:4: VALUE is not JSON: {oops"},
        {"set Nobody:Probe.label \"x\"", "scenario:4: no object \"Nobody\""},
        {"set Level:Idle.x 1", "scenario:4: \"Level\" has no Idle"},
        {"set Level:Probe 1", "scenario:4: usage: set PATH:Component.field VALUE"},
        {"set Level:Probe.label", "scenario:4: usage: set PATH:Component.field VALUE"},
        {"set Level:Probe.enabled 0", "scenario:4: set enabled: expected true or false, got an integer"},
        {"set Level/Wolf[0]:FieldBag.buddy \"Nowhere\"", "scenario:4: set field \"buddy\": dangling reference \"Nowhere\""},
        {"setstatic Tally.Misses 1", "scenario:4: unknown class-wide field \"Tally.Misses\""},
        {"setstatic Tally.Hits", "scenario:4: usage: setstatic Class.field VALUE"},
        {"call Level:Probe.Fly", "scenario:4: Probe has no operation \"Fly\""},
        {"call Level:Probe.Say", "scenario:4: \"Say\" takes 1 argument(s)"},
        {"call Level:Probe.Count [\"x\"]", "scenario:4: argument 1 of \"Count\": expected an integer, got a string"},
        {"call Level:Probe.Aim [\"Nowhere\"]", "scenario:4: argument 1 of \"Aim\": no object \"Nowhere\""},
        {"call Level:Probe.Say \"x\"", "scenario:4: ARGS must be a JSON array"},
        {"online maybe", "scenario:4: expected true or false, got \"maybe\""},
        {"memory lots", "scenario:4: expected megabytes, got \"lots\""},
        {"clock yesterday", "scenario:4: expected a time like 2026-01-01T12:00:00"},
        {"device phone", "scenario:4: usage: device handheld|desktop"},
        {"screen 800 600 tv", "scenario:4: usage: screen W H window|full"},
        {"focus off", "scenario:4: expected true or false, got \"off\""},
        {"dump /no/such/dir/dump.json", "scenario:4: cannot write the dump to /no/such/dir/dump.json"},
        // Numbers that run no frame, or do not fit where they go.
        {"wait nan", "scenario:4: expected seconds from 0 to 1000000, got \"nan\""},
        {"wait inf", "scenario:4: expected seconds from 0 to 1000000, got \"inf\""},
        {"wait 1e300", "scenario:4: wait: expected seconds from 0 to 1000000, got \"1e300\""},
        {"stick nan 0", "scenario:4: expected a number, got \"nan\""},
        {"set Level:Probe.label 1e400", "scenario:4: VALUE: expected a number within double range, got 1e400"},
        {"setstatic Tally.Speed 1e400", "scenario:4: VALUE: expected a number within double range, got 1e400"},
        {"setstatic Tally.Speed 1e300", "scenario:4: Tally field \"Speed\": expected a number within ±3.4e38, got 1e+300"},
        {"setstatic Tally.Hits 18446744073709551615",
         "scenario:4: Tally field \"Hits\": expected an integer from -2147483648 to 2147483647, got 18446744073709551615"},
        {"setstatic Menu.DogsCounter 4", "scenario:4: Menu field \"DogsCounter\": expected a value from 0 to 3, got 4"},
        {"setstatic Menu.DogsCounter -1", "scenario:4: Menu field \"DogsCounter\": expected a value from 0 to 3, got -1"},
        {"call Level:Probe.Count [4294967396]",
         "scenario:4: argument 1 of \"Count\": expected an integer from -2147483648 to 2147483647, got 4294967396"},
        {"call Level:Probe.Count [1e400]", "scenario:4: ARGS: expected a number within double range, got [1e400]"},
        {"set Level/Wolf[0]:FieldBag.scores [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
         "scenario:4: VALUE: expected JSON nested at most 32 deep, got 33 levels"},
        {"frame", "scenario:4: usage: frame SECONDS"},
        {"frame soon", "scenario:4: expected seconds, got \"soon\""},
        {"frame -0.1", "scenario:4: frame: seconds must not be negative"},
        {"pointer 1", "scenario:4: usage: pointer X Y | pointer left|right|middle down|up"},
        {"pointer left sideways", "scenario:4: usage: pointer X Y | pointer left|right|middle down|up"},
        {"pointer here there", "scenario:4: expected a number, got \"here\""},
        {"gamepad Select down", "scenario:4: unknown game controller button \"Select\""},
        {"gamepad South pressed", "scenario:4: usage: gamepad connected true|false"},
        {"gamepad left 1", "scenario:4: usage: gamepad connected true|false"},
        {"gamepad connected maybe", "scenario:4: expected true or false, got \"maybe\""},
        {"desktop 1920", "scenario:4: usage: desktop W H"},
        {"seed 3", "scenario:4: \"seed\" is a launch value: put it before the first frames, frame, wait or load"},
        {"scene Kennel", "scenario:4: \"scene\" is a launch value"},
         {"frame nan", "scenario:4: expected seconds, got \"nan\""},
    };
    for (const Case& c : cases) {
        // The comment, "frames 1" and the blank line come first, so the bad line is always number
        // 4. By then the scene exists, so commands that need it fail for the reason under test.
        // The lines after it would write a dump if the run went on.
        Outcome o = run(std::string("# the run\nframes 1\n\n") + c.line + "\nstore After 1\ndump\n");
        EXPECT_EQ(o.exitCode, 2) << c.line;
        EXPECT_THAT(o.err, HasSubstr(c.err)) << c.line;
        EXPECT_TRUE(o.dump.is_null()) << c.line << ": nothing after the bad line runs";
        // The frame before the bad line has already run, so the next case needs a new game.
        restart();
    }
}

TEST_F(Scenarios, a_switched_off_component_may_lack_its_required_references_until_it_is_switched_on) {
    // HealthImage is left out here and the component is switched off. The scene must load all the
    // same, because the check for required references waits until the component is enabled.
    startScene = scratch_.write("Bars.json", R"({"objects": [
        {"name": "Bar", "components": [{"type": "Image"}]},
        {"name": "Wolf", "components": [{"type": "FloatingHealthBars", "enabled": false, "FloatingHealths": "Bar"}]}]})")
                     .string();
    restart();
    Outcome o = run("frames 1\nset Wolf:FloatingHealthBars.enabled true\ndump\n");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_THAT(o.err, HasSubstr("scenario:2: set enabled: field \"HealthImage\": required reference left empty (Image)"));

    restart();
    // Clearing a required reference by command is refused even though the component is still off.
    // Leaving it empty in the scene file and emptying it by set are therefore treated differently.
    o = run("frames 1\nset Wolf:FloatingHealthBars.FloatingHealths null\n");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_THAT(o.err, HasSubstr("scenario:2: set field \"FloatingHealths\": required reference left empty (GameObject)"));

    restart();
    // A reference to a component is written as path, colon and class, here "Bar:Image". It has to
    // be filled before the enabled line, or that line fails as in the first run.
    o = run("frames 1\nset Wolf:FloatingHealthBars.HealthImage \"Bar:Image\"\nset Wolf:FloatingHealthBars.enabled true\n"
            "frames 1\ncall Wolf:FloatingHealthBars.HitDamage [40]\ndump\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ((*o.object("Bar"))["components"]["Image"]["fillAmount"], 0.6);
}

TEST_F(Scenarios, a_frame_lasts_the_seconds_it_is_given_and_fixed_frames_count_on_from_it) {
    Outcome o = run("frame 0.25\nframe 0.5\ndump\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.dump["frame"], 2);
    // 0.25, 0.5 and their sum are exact in binary, so equality is a fair test.
    EXPECT_EQ(o.dump["realTime"].get<double>(), 0.75);
    restart();
    // A measured length as the window writes it: the shortest decimal of the double.
    o = run("frame 0.016683417\nframes 2\ndump\n");
    EXPECT_EQ(o.dump["frame"], 3);
    // After the measured frame, plain frames last 1/60 s again and are added on top of it:
    // 0.016683417 + 2/60. Their length does not follow that of the frame before.
    EXPECT_EQ(o.dump["realTime"].get<double>(), 0.016683417 + 2 * (1.0 / 60));
}

TEST_F(Scenarios, pointer_and_game_controller_commands_reach_the_game_at_the_next_frame) {
    std::vector<std::string> seen;
    // Records one line per Update, so the list shows both what the game saw and in which frame it
    // first saw it.
    on("Update Level", [&](Probe&) {
        const Input& in = engine().system<Input>();
        const Gamepad& pad = engine().system<Gamepad>();
        std::ostringstream s;
        // The three mouse digits are left held, left pressed in this frame, and right held. The
        // three pad digits are connected, South held, and South pressed in this frame.
        s << engine().time.frameCount() << ": mouse " << in.mousePosition().x << "," << in.mousePosition().y << " "
          << in.GetMouseButton(MouseButton::Left) << in.GetMouseButtonDown(MouseButton::Left)
          << in.GetMouseButton(MouseButton::Right) << " pad " << pad.isConnected() << pad.GetButton(GamepadButton::South)
          << pad.GetButtonDown(GamepadButton::South) << " stick ";
        // The change is optional. In frame 1 nothing has moved the stick, so the text between
        // "stick" and "look" stays empty.
        if (in.stickChange()) s << (in.stickChange()->released ? "let go" : "held") << " " << in.stickChange()->direction.x;
        s << " look " << pad.rightStick().y;
        seen.push_back(s.str());
    });
    // Commands between two frames lines are seen together in the next frame. The left stick's 0.6
    // is rescaled beyond the dead zone: (0.6 - 0.2) / (1 - 0.2) = 0.5. The right button is never
    // let go, so frame 3 still shows it held, and the pad stays connected after South is released.
    Outcome o = run(R"(
        pointer 100 200
        frames 1
        pointer left down
        pointer right down
        gamepad connected true
        gamepad South down
        gamepad left 0.6 0
        gamepad right 0 -1
        frames 1
        pointer 120 210
        pointer left up
        gamepad South up
        gamepad left 0 0
        gamepad right 0 0
        frames 1
    )");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The controller's left stick holds the on-screen stick past its dead zone of 0.2.
    EXPECT_THAT(seen, ElementsAre("1: mouse 100,200 000 pad 000 stick  look 0",
                                  "2: mouse 100,200 111 pad 111 stick held 0.5 look -1",
                                  "3: mouse 120,210 001 pad 100 stick let go 0 look 0"));
}

TEST_F(Scenarios, the_prelude_gives_the_start_scene_the_seed_and_the_desktop) {
    std::uint32_t drawn = 0;
    int desktopWidth = 0;
    on("Awake Level", [&](Probe&) {
        // Takes the first number after the seed is set. It equals that of a new Random(42) only if
        // nothing else has drawn from the engine's generator before Level wakes.
        drawn = engine().random.next();
        desktopWidth = engine().system<Platform>().desktopWidth;
    });
    Outcome o = run("seed 42\ndesktop 2560 1440\nframes 1\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(drawn, Random(42).next()) << "the seed is set before the scene wakes";
    EXPECT_EQ(desktopWidth, 2560);
    // Scene and seed are launch values, accepted only before the first frame, so the second
    // scenario needs a game that has not run yet.
    restart();
    o = run("scene Kennel\nframes 1\ndump\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The scene line wins over the start scene from options(), which is build index 0.
    EXPECT_EQ(o.dump["scene"], "Kennel");
}

TEST_F(Scenarios, a_recording_cut_short_is_replayed_as_far_as_its_whole_lines_go_and_dumped_there) {
    struct Case {
        const char* text;
        std::vector<std::string> warnings;
        int frames;
    };
    // The four texts differ only in how they end, and they all replay the same two frames. If the
    // cut line "frame 0.01" were taken as whole, the last case would run 3 frames.
    const Case cases[] = {
        {"# hound-recording 1\nframe 0.1\nframe 0.2\ndump\n", {}, 2},
        {"# hound-recording 1\nframe 0.1\nframe 0.2\n",
         {"the recording ends without its dump (the game did not end cleanly): it replays as far as it goes and the "
          "state there is dumped"},
         2},
        {"# hound-recording 1\nframe 0.1\nframe 0.2\nfra",
         {"scenario:4: the recording's last line was cut short while it was written; it is left out",
          "the recording ends without its dump (the game did not end cleanly): it replays as far as it goes and the "
          "state there is dumped"},
         2},
        // Cut inside a number: the line would read well, but it is not the one written.
        {"# hound-recording 1\nframe 0.1\nframe 0.2\nframe 0.01",
         {"scenario:4: the recording's last line was cut short while it was written; it is left out",
          "the recording ends without its dump (the game did not end cleanly): it replays as far as it goes and the "
          "state there is dumped"},
         2},
    };
    for (const Case& c : cases) {
        // Parsed here to look at the warnings as data; run() then parses the text again for
        // itself.
        Result<Scenario> parsed = Scenario::parse(c.text);
        ASSERT_TRUE(parsed) << parsed.message();
        // The whole list is compared, so an extra warning or a different order fails too.
        EXPECT_EQ(parsed->warnings, c.warnings) << c.text;
        Outcome o = run(c.text);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.dump["frame"], c.frames) << c.text;
        // In doubles 0.1 + 0.2 gives 0.30000000000000004, which is not equal to 0.3, so the
        // comparison allows a few units in the last place.
        EXPECT_DOUBLE_EQ(o.dump["realTime"].get<double>(), 0.3) << c.text;
        restart();
    }
}

TEST_F(Scenarios, a_recording_of_another_version_is_refused_and_a_plain_scenario_may_end_without_a_newline) {
    Result<Scenario> other = Scenario::parse("# hound-recording 2\nframe 0.1\ndump\n");
    EXPECT_FALSE(other);
    EXPECT_EQ(other.status().code(), StatusCode::Invalid);
    EXPECT_EQ(other.message(), "this is a recording of version \"2\"; this game replays version 1 only");
    // A header without a version number is refused as well, not taken for an ordinary comment.
    EXPECT_FALSE(Scenario::parse("# hound-recording\nframe 0.1\ndump\n"));
    // A missing final newline marks a cut only in a recording. In a plain scenario the last "dump"
    // is a whole command, hence two commands and no warning.
    Result<Scenario> plain = Scenario::parse("frames 1\ndump");
    ASSERT_TRUE(plain) << plain.message();
    EXPECT_EQ(plain->commands.size(), 2u);
    EXPECT_THAT(plain->warnings, IsEmpty());
}

TEST_F(Scenarios, wait_runs_whole_frames_of_real_time_rounding_up) {
    struct Case {
        const char* seconds;
        int frames;
    };
    // At 60 frames a second 0.51 s is 30.6 frames and becomes 31, and 0.001 s is 0.06 and becomes
    // 1. 0.1 s must stay at 6, so rounding up must not react to floating-point residue. 0 runs no
    // frame, but the dump after it is still written.
    for (const Case& c : {Case{"1", 60}, Case{"0.1", 6}, Case{"0.001", 1}, Case{"0", 0}, Case{"5", 300},
                          Case{"0.51", 31}}) {
        Outcome o = run(std::string("wait ") + c.seconds + "\ndump\n");
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.dump["frame"], c.frames) << c.seconds;
        restart();
    }
}

TEST_F(Scenarios, the_clocks_in_the_dump_are_exact) {
    Outcome o = run("frames 300\ndump\n");
    EXPECT_EQ(o.dump["frame"], 300);
    // 300 / 60 = 5 with no tolerance, for the real clock and for the game clock alike.
    EXPECT_EQ(o.dump["realTime"].get<double>(), 5.0);
    EXPECT_EQ(o.dump["time"].get<double>(), 5.0);
    EXPECT_EQ(o.dump["timeScale"], 1);
}

TEST_F(Scenarios, load_switches_scenes_as_the_game_does) {
    fs::path early = scratch_.path() / "early.json";
    // The load begins at its command, but the old scene keeps running meanwhile: after three more
    // frames the dump still names Meadow, and after a fourth it names Kennel.
    Outcome o = run("frames 1\nload Kennel\nframes 3\ndump " + early.string() + "\nframes 1\ndump\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(json::parse(std::ifstream(early))["scene"], "Meadow") << "three frames of background loading";
    EXPECT_EQ(o.dump["scene"], "Kennel");
}

TEST_F(Scenarios, quit_ends_the_run_and_what_follows_is_not_run) {
    // "frames x" would give status 2 if it were checked while parsing or reached while running.
    // Success shows that arguments are checked only when their line runs.
    Outcome o = run("frames 2\nquit\nframes x\ndump\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(o.dump.is_null());
    // There is no dump to read the count from, so the engine is asked directly.
    EXPECT_EQ(engine().time.frameCount(), 2u);
}

TEST_F(Scenarios, the_game_quitting_ends_the_run) {
    on("Update Level", [&](Probe&) {
        // Quitting in the Update of frame 3 drops the 7 frames left of the 10 and the bad line
        // after them, so the run still succeeds.
        if (engine().time.frameCount() == 3) engine().system<Platform>().Quit();
    });
    Outcome o = run("frames 10\nframes x\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(engine().time.frameCount(), 3u);
}

TEST_F(Scenarios, input_commands_reach_the_game_at_the_next_frame) {
    std::vector<std::string> seen;
    on("Update Level", [&](Probe&) {
        Input& in = engine().system<Input>();
        std::ostringstream s;
        // The first digit is whether the key is held, the second whether it went down in this
        // frame.
        s << engine().time.frameCount() << ": space " << in.GetKey(Key::Space) << in.GetKeyDown(Key::Space)
          << " touches " << in.touchCount();
        seen.push_back(s.str());
    });
    // The key goes down in frame 2 and is only held in frame 3. The touch lifted before frame 4 is
    // still counted there, so the game can see it end, and it is gone in frame 5. The key, in
    // contrast, already reads as up in frame 4.
    Outcome o = run(R"(
        frames 1
        key Space down
        touch 1 down 100 200
        frames 2
        key Space up
        touch 1 up 100 200
        frames 2
    )");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_THAT(seen, ElementsAre("1: space 00 touches 0", "2: space 11 touches 1", "3: space 10 touches 1",
                                  "4: space 00 touches 1", "5: space 00 touches 0"));
}

TEST_F(Scenarios, focus_and_pause_reach_the_behaviours_at_once) {
    // The first line comes before the scene exists. Although focus is taken away twice, a
    // behaviour hears of it once, and no frame follows the last four commands to deliver them
    // later.
    Outcome o = run("focus false\nframes 1\nfocus false\npause true\npause false\nfocus true\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_THAT(journalOf("Unfocus"), ElementsAre("Unfocus Level", "Unfocus Spawner"));
    EXPECT_THAT(journalOf("Pause"), ElementsAre("Pause Level", "Pause Spawner"));
    // The flags follow the last command of each kind, so the platform ends running and focused.
    EXPECT_FALSE(engine().system<Platform>().paused);
    EXPECT_TRUE(engine().system<Platform>().hasFocus);
}

TEST_F(Scenarios, the_dump_shows_objects_components_and_fields) {
    Outcome o = run("frames 1\ndump\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    std::vector<std::string> paths;
    // Children come right after their parent and before the next root, and the order is part of
    // what is checked.
    for (const json& obj : o.dump["objects"]) paths.push_back(obj["path"]);
    EXPECT_THAT(paths, ElementsAre("Main Camera", "Level", "Level/Wolf[0]", "Level/Wolf[1]", "Level/fade in", "HUD",
                                   "HUD/Play", "HUD/Locked"));
    const json& wolf = *o.object("Level/Wolf[0]");
    EXPECT_EQ(wolf["name"], "Wolf");
    EXPECT_EQ(wolf["tag"], "Wolf");
    EXPECT_EQ(wolf["layer"], 9);
    EXPECT_EQ(wolf["activeSelf"], true);
    EXPECT_EQ(wolf["activeInHierarchy"], true);
    EXPECT_EQ(wolf["position"], json::parse("[4, 0, 12]"));
    ASSERT_EQ(wolf["rotation"].size(), 3u);
    EXPECT_NEAR(wolf["rotation"][1].get<double>(), 90, 1e-3);
    EXPECT_EQ(wolf["components"]["FieldBag"]["enabled"], true);
    // Compared as text: the number must be written as 0.3, not as the long decimal that a float
    // shows when widened to double.
    EXPECT_EQ(wolf["components"]["FieldBag"]["speed"].dump(), "0.3");
    // References are dumped in the notation the set command reads: an object as its path, and a
    // component, as on the next line, with its class after a colon.
    EXPECT_EQ(wolf["components"]["FieldBag"]["buddy"], "Level/Wolf[1]");
    EXPECT_EQ(wolf["components"]["FieldBag"]["probe"], "Level:Probe");
    const json& fade = *o.object("Level/fade in");
    EXPECT_EQ(fade["activeSelf"], false);
    EXPECT_EQ(fade["components"]["Probe"]["label"], "fade");
    const json& level = *o.object("Level");
    EXPECT_TRUE(level["components"].contains("Probe"));
    // A reference to a template is dumped as the template's file, since it does not point to an
    // object in the scene.
    EXPECT_EQ(level["components"]["Spawner"]["prefab"], "templates/Crate.json");
    EXPECT_EQ(o.dump["scene"], "Meadow");
    EXPECT_EQ(o.dump["statics"]["Tally"]["Speed"].dump(), "0.3");
    // Only the presence of these keys is checked, so a key missing from a plain run is caught even
    // where its value is not tested.
    for (const char* key : {"frame", "time", "realTime", "timeScale", "masterVolume", "scene", "statics", "store",
                            "objects", "analytics", "ads", "links", "log", "quit"})
        EXPECT_TRUE(o.dump.contains(key)) << key;
}

TEST_F(Scenarios, a_second_component_of_a_class_dumps_with_its_place) {
    // One object with two probes that differ in label and enabled, so the dump shows which of them
    // is which.
    startScene = scratch_.write("Twins.json", R"({"objects": [{"name": "Twins", "components": [
        {"type": "Probe", "label": "one"}, {"type": "Probe", "label": "two", "enabled": false}]}]})").string();
    restart();
    Outcome o = run("frames 1\ndump\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.dump["scene"], "Twins");
    const json& components = o.dump["objects"][0]["components"];
    // The first keeps the plain class name and the second gets [1], counted from 0. Both are
    // compared whole, so a dumped field that is not listed here fails the test.
    EXPECT_EQ(components["Probe"], json::parse(R"({"enabled": true, "label": "one"})"));
    EXPECT_EQ(components["Probe[1]"], json::parse(R"({"enabled": false, "label": "two"})"));
}

}  // namespace
}  // namespace hound::test
