// The headless runner end to end: the hound binary run with a scenario, its
// exit status, its messages and the state it dumps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "support/TestSupport.h"

namespace hound::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Returns the full path as a string, because --scene also takes a build index or a bare scene
// name, and here a file is wanted.
std::string runnerScene(const std::string& name) { return (fixturesDir() / "runner" / name).string(); }

// The scene option comes first and the caller's options follow, so yard({"--frame-time", "0.1"})
// gives four arguments: --scene, the path, --frame-time and 0.1.
std::vector<std::string> yard(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--scene", runnerScene("Yard.json")};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(Runner, starts_on_build_index_0_at_sixty_frames_a_second) {
    // The last two arguments make the parser throw on malformed JSON and skip comments in the
    // project file. The expected scene name is read from there, so reordering the build list does
    // not break the test.
    json project = json::parse(std::ifstream(fs::path(HOUND_SOURCE_DIR) / "assets/project.json"), nullptr, true, true);
    RunResult r = runHound("frames 300\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dump);
    EXPECT_EQ((*r.dump)["scene"], project["buildList"][0]["name"]);
    EXPECT_EQ((*r.dump)["frame"], 300);
    // Compared exactly, with no tolerance: 300 frames of 1/60 s must read 5.0, so a clock that
    // gathers rounding error frame by frame fails here.
    EXPECT_EQ((*r.dump)["realTime"].get<double>(), 5.0);
    EXPECT_EQ((*r.dump)["time"].get<double>(), 5.0);
    EXPECT_EQ((*r.dump)["timeScale"], 1);
    EXPECT_EQ((*r.dump)["masterVolume"], 1);
    EXPECT_EQ((*r.dump)["quit"], false);
    for (const char* key : {"statics", "store", "objects", "analytics", "ads", "links", "log"})
        EXPECT_TRUE(r.dump->contains(key)) << key;
}

TEST(Runner, dumps_every_object_of_a_scene_file_in_world_space) {
    RunResult r = runHound("frames 1\ndump\n", yard());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dump);
    EXPECT_EQ((*r.dump)["scene"], "Yard");
    std::vector<std::string> paths;
    // ElementsAre below checks order and count as well as names. Siblings that share a name get an
    // index, as the two posts do, while Gate stands alone and has none. Inactive objects are
    // listed too.
    for (const json& o : (*r.dump)["objects"]) paths.push_back(o["path"]);
    EXPECT_THAT(paths, testing::ElementsAre("Main Camera", "Dog", "Pen", "Pen/Post[0]", "Pen/Post[1]", "Pen/Gate",
                                            "Hidden", "Hidden/Bone"));
    const json& dog = *r.object("Dog");
    EXPECT_EQ(dog["name"], "Dog");
    EXPECT_EQ(dog["tag"], "Player");
    EXPECT_EQ(dog["layer"], 8);
    EXPECT_EQ(dog["position"], json::parse("[1, 2, 3]"));
    // -90 + 360 = 270. The angle is allowed an error of 0.001, while the position above must match
    // exactly.
    EXPECT_NEAR(dog["rotation"][1].get<double>(), 270, 1e-3) << "yaw -90 reads back in [0, 360)";
    // An object without components dumps an empty JSON object, not null and not a missing key.
    EXPECT_EQ(dog["components"], json::object());
    // Children in world space: the pen stands at x = 10, scaled 2.
    EXPECT_EQ((*r.object("Pen/Post[0]"))["position"], json::parse("[12, 0, 0]"));
    // In the pen's own units the posts stand one step out from it: (12 - 10) / 2 = 1 along x for
    // Post[0], and 2 / 2 = 1 along z for this one.
    EXPECT_EQ((*r.object("Pen/Post[1]"))["position"], json::parse("[10, 0, 2]"));
    EXPECT_EQ((*r.object("Pen/Gate"))["activeSelf"], false);
    // Bone is switched on itself, but its parent Hidden is off. activeSelf therefore stays true
    // while activeInHierarchy is false, and the two must not be merged into one flag.
    EXPECT_EQ((*r.object("Hidden/Bone"))["activeSelf"], true);
    EXPECT_EQ((*r.object("Hidden/Bone"))["activeInHierarchy"], false);
    EXPECT_EQ((*r.object("Main Camera"))["tag"], "MainCamera");
}

TEST(Runner, frame_time_and_wait) {
    // 1 s at 0.1 s a frame is exactly 10 frames. Rounding up must not turn a tiny division error
    // into an eleventh.
    RunResult r = runHound("wait 1\ndump\n", yard({"--frame-time", "0.1"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ((*r.dump)["frame"], 10);
    EXPECT_DOUBLE_EQ((*r.dump)["realTime"].get<double>(), 1.0);
    // 0.25 / 0.1 = 2.5, which becomes 3 frames. The count starts from zero again because this is a
    // new run of the binary.
    r = runHound("wait 0.25\ndump\n", yard({"--frame-time", "0.1"}));
    EXPECT_EQ((*r.dump)["frame"], 3) << "whole frames, rounding up";
}

TEST(Runner, comments_blank_lines_and_an_explicit_dump_file) {
    TempDir dir;
    fs::path second = dir.path() / "second.json";
    // The frames add up to 2 + 1 = 3. The dump with a path writes to that file after frame 2, and
    // the bare dump at the end fills r.dump. If the commented-out "frames 100" were run, the last
    // count would be 103.
    RunResult r = runHound("# a comment\n\n  frames 2   # two frames\n\ndump " + second.string() +
                               "\nframes 1\n#frames 100\ndump\n",
                           yard());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ((*r.dump)["frame"], 3);
    EXPECT_EQ(json::parse(std::ifstream(second))["frame"], 2);
}

TEST(Runner, the_store_is_kept_in_the_data_directory_between_runs) {
    TempDir data;
    // This run asks for no dump, so the values can reach the second run only through the data
    // directory. Both runs must be given the same TempDir, which has to live until the second has
    // ended.
    RunResult first = runHound("store Coins 7\nstore Level -2\nframes 1\n", yard({"--data-dir", data.path().string()}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    RunResult second = runHound("frames 1\ndump\n", yard({"--data-dir", data.path().string()}));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ((*second.dump)["store"], json::parse(R"({"Coins": 7, "Level": -2})"));
}

TEST(Runner, a_damaged_settings_file_is_set_aside_and_the_game_starts) {
    TempDir data;
    // 4096 bytes of 'x' lack the header that an SQLite database starts with, so the file exists
    // but cannot be opened as one.
    data.write("settings.sqlite", std::string(4096, 'x'));
    RunResult r = runHound("store Coins 1\nframes 1\ndump\n", yard({"--data-dir", data.path().string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The store must still work in the same run, and it holds only what the scenario put there.
    EXPECT_EQ((*r.dump)["store"], json::parse(R"({"Coins": 1})"));
    bool setAside = false;
    // Only the start of the new name is fixed. What follows "damaged-" is left open, so the
    // directory is searched for a match instead of opening a known path.
    for (const auto& entry : fs::directory_iterator(data.path()))
        if (entry.path().filename().string().starts_with("settings.sqlite.damaged-")) {
            setAside = true;
            EXPECT_EQ(fs::file_size(entry.path()), 4096u) << "kept as it was";
        }
    EXPECT_TRUE(setAside);
    bool warned = false;
    // One log line must both start with "warning: " and mention the damage; two lines that each
    // meet one condition do not count.
    for (const json& line : (*r.dump)["log"])
        warned = warned || (line.get<std::string>().starts_with("warning: ") &&
                            line.get<std::string>().find("damaged") != std::string::npos);
    EXPECT_TRUE(warned) << (*r.dump)["log"].dump();
}

TEST(Runner, quit_ends_the_run_with_success) {
    // "frames nonsense" would end the run with status 2 if it were reached, as the bad_argument
    // case below shows. Status 0 and an empty stderr prove that nothing after quit is run.
    RunResult r = runHound("frames 1\nquit\nframes nonsense\ndump\n", yard());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.dump);
    EXPECT_EQ(r.err, "");
}

struct ExitCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;
    const char* scenario;
    int exitCode;
    const char* err;  // the start of stderr
};

// GoogleTest finds this operator by argument-dependent lookup and prints the case by name; without
// it a failure would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const ExitCase& c) { return out << c.name; }

class ExitStatus : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitStatus, says_what_went_wrong_on_stderr) {
    const ExitCase& c = GetParam();
    std::vector<std::string> args;
    // Only arguments that begin with a fixture folder are turned into full paths. Options and
    // names such as "Atlantis" go through unchanged.
    for (const std::string& a : c.args)
        args.push_back(a.starts_with("runner/") || a.starts_with("damaged/") ? (fixturesDir() / a).string() : a);
    std::string scenario = c.scenario;
    // The scenario text can name a scene in a load line, so the folder is looked for anywhere in
    // it, and its first occurrence is replaced. The folder keeps its trailing slash on both sides
    // of the replacement, so the file name still follows correctly.
    for (const char* folder : {"runner/", "damaged/"})
        if (auto at = scenario.find(folder); at != std::string::npos)
            scenario.replace(at, std::strlen(folder), (fixturesDir() / folder).string());
    RunResult r = runHound(scenario, args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_THAT(r.err, StartsWith(c.err));
    EXPECT_FALSE(r.dump) << "no state is dumped after the error";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitStatus,
    ::testing::Values(
        ExitCase{"unknown_scene", {"--scene", "Atlantis"}, "frames 1\ndump\n", 1, "unknown scene \"Atlantis\""},
        ExitCase{"unknown_build_index", {"--scene", "99"}, "frames 1\ndump\n", 1, "unknown scene: no build index 99"},
        ExitCase{"malformed_json", {"--scene", "runner/Malformed.json"}, "frames 1\ndump\n", 1, ""},
        ExitCase{"unknown_component", {"--scene", "runner/UnknownComponent.json"}, "frames 1\ndump\n", 1, ""},
        ExitCase{"missing_template", {"--scene", "runner/MissingTemplate.json"}, "frames 1\ndump\n", 1, ""},
        ExitCase{"unknown_key", {"--scene", "runner/UnknownKey.json"}, "frames 1\ndump\n", 1, ""},
        ExitCase{"load_of_a_faulty_scene", {"--scene", "runner/Yard.json"}, "frames 1\nload runner/Malformed.json\nframes 2\ndump\n", 1, ""},
        ExitCase{"unknown_command", {"--scene", "runner/Yard.json"}, "frames 1\n\nfetch ball\ndump\n", 2,
                 "scenario:3: unknown command \"fetch\""},
        ExitCase{"bad_argument", {"--scene", "runner/Yard.json"}, "frames 1\nframes lots\ndump\n", 2,
                 "scenario:2: expected a frame count, got \"lots\""},
        ExitCase{"set_before_the_scene", {"--scene", "runner/Yard.json"}, "set Dog:Transform.x 1\nframes 1\ndump\n", 2,
                 "scenario:1: \"set\" needs the scene"},
        ExitCase{"press_without_a_button", {"--scene", "runner/Yard.json"}, "frames 1\npress Dog\ndump\n", 2,
                 "scenario:2: press: \"Dog\" has no button"},
        ExitCase{"unknown_option", {"--bark"}, "frames 1\ndump\n", 2, ""},
        ExitCase{"bad_seed", {"--seed", "many"}, "frames 1\ndump\n", 2, ""},
        ExitCase{"bad_frame_time", {"--frame-time", "-1"}, "frames 1\ndump\n", 2, ""},
        ExitCase{"frame_time_not_a_number", {"--frame-time", "nan"}, "frames 1\ndump\n", 2,
                 "--frame-time: expected seconds from 0.0001 to 60, got \"nan\""},
        ExitCase{"frame_time_that_never_advances", {"--frame-time", "1e-300"}, "frames 1\ndump\n", 2,
                 "--frame-time: expected seconds from 0.0001 to 60, got \"1e-300\""},
        ExitCase{"frame_time_without_end", {"--frame-time", "inf"}, "frames 1\ndump\n", 2,
                 "--frame-time: expected seconds from 0.0001 to 60, got \"inf\""},
        ExitCase{"wait_without_end", {"--scene", "runner/Yard.json"}, "wait inf\ndump\n", 2,
                 "scenario:1: expected seconds from 0 to 1000000, got \"inf\""},
        ExitCase{"raw_bytes_of_an_unknown_command", {"--scene", "runner/Yard.json"}, "fe\x1b[31mtch\xff ball\n", 2,
                 "scenario:1: unknown command \"fe\\x1B[31mtch\\xFF\"\n"},
        ExitCase{"scene_name_too_long", {"--scene", std::string(300, 'x') + ".json"}, "frames 1\ndump\n", 1,
                 "unknown scene: a name in the path is 305 bytes long; a file system takes 255"},
        ExitCase{"load_of_a_scene_beyond_double_range", {"--scene", "damaged/scenes/Yard.json"},
                 "frames 1\nload damaged/scenes/BeyondDouble.json\nframes 2\ndump\n", 1,
                 "scenes/BeyondDouble.json:4:38: number overflow parsing '1e400'"},
        ExitCase{"record_headless", {"--record", "session.scenario"}, "frames 1\ndump\n", 2,
                 "--record records a session in the window"},
        ExitCase{"recording_of_another_version", {}, "# hound-recording 7\nframe 0.1\ndump\n", 2,
                 "this is a recording of version \"7\"; this game replays version 1 only"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runner, scene_load_errors_name_the_file_and_place) {
    struct Case {
        const char* scene;
        const char* message;
    };
    const Case cases[] = {
        {"Malformed.json", "Malformed.json:4:25: syntax error while parsing object"},
        {"UnknownComponent.json", "UnknownComponent.json: object \"Dog/Tail\": unknown component \"Wagger\""},
        {"MissingTemplate.json",
         "MissingTemplate.json: object \"Pack/Wolf\": missing template \"templates/NoSuchWolf.json\""},
        {"UnknownKey.json", "UnknownKey.json: object \"Dog\": unknown key \"colour\""},
    };
    for (const Case& c : cases) {
        // The scene is passed by its whole path, so the message is looked for anywhere in stderr
        // instead of at its start.
        RunResult r = runHound("frames 1\n", {"--scene", runnerScene(c.scene)});
        EXPECT_EQ(r.exitCode, 1) << c.scene;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.scene;
    }
}

TEST(Runner, a_recording_cut_short_replays_with_warnings_and_dumps_where_it_ends) {
    // The window names a scene file by its whole path.
    std::string yard = runnerScene("Yard.json");
    RunResult r = runHound("# hound-recording 1\nscene " + yard + "\nframe 0.1\nframe 0.05\nfra");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("warning: scenario:5: the recording's last line was cut short"));
    EXPECT_THAT(r.err, HasSubstr("warning: the recording ends without its dump"));
    // The text holds no dump line, so this state is the one the runner writes by itself when the
    // recording runs out.
    ASSERT_TRUE(r.dump);
    EXPECT_EQ((*r.dump)["scene"], "Yard") << "a recording's scene overrides --scene and picks its project";
    EXPECT_EQ((*r.dump)["frame"], 2);
    EXPECT_DOUBLE_EQ((*r.dump)["realTime"].get<double>(), 0.15);
}

TEST(Runner, settings_of_the_platform_are_accepted) {
    RunResult r = runHound(R"(
        online false
        memory 512
        clock 2026-06-01T08:30:00
        device handheld
        screen 800 600 full
        frames 1
        focus false
        pause true
        pause false
        focus true
        dump
    )",
                           yard());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Focus and pause commands run no frame of their own, so the count stays at the single frame
    // asked for.
    EXPECT_EQ((*r.dump)["frame"], 1);
}

}  // namespace
}  // namespace hound::test
