// How a run ends when the saved progress cannot be had or kept, or its launch is
// wrong: the exit status, what stderr says, and that the player's file is left as
// it was. Headless and in the window (SDL's off-screen driver, where the dialog
// that tells the player has no screen and the message goes to stderr alone).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::HasSubstr;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ended {
    int status = -1;
    std::string err;
};

// Runs `command` through the shell, its stderr into a file of `dir`.
Ended shell(const TempDir& dir, const std::string& command) {
    const fs::path err = dir.path() / "stderr.txt";
    const int status = std::system((command + " 2>" + err.string() + " >/dev/null").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(err)};
}

// The windowed game with no screen; a game that failed to stop would play on, so the
// run has half a minute to end.
const std::string kWindowed = "env -u DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null timeout 30 ";

std::string yard() { return (fixturesDir() / "runner" / "Yard.json").string(); }

// A store of some progress in `dir`, then marked as written by a newer game.
void newerStore(const fs::path& dir) {
    ASSERT_EQ(runHound("store Coins 1500\nframes 1\n", {"--scene", yard(), "--data-dir", dir.string()}).exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.sqlite").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(SavedProgress, written_by_a_newer_version_stops_the_game_with_status_5_and_is_left_as_it_is) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    newerStore(data);
    const std::string before = readFile(data / "settings.sqlite");
    const std::string message = "the saved progress in " + (data / "settings.sqlite").string() +
                                " was written by a newer version of Hound (settings format 2";
    RunResult headless = runHound("frames 1\ndump\n", {"--scene", yard(), "--data-dir", data.string()});
    EXPECT_EQ(headless.exitCode, 5);
    EXPECT_THAT(headless.err, HasSubstr(message));
    EXPECT_FALSE(headless.dump) << "the game did not start";

    Ended windowed = shell(dir, kWindowed + HOUND_BINARY + " --scene " + yard() + " --data-dir " + data.string());
    EXPECT_EQ(windowed.status, 5) << windowed.err;
    EXPECT_THAT(windowed.err, HasSubstr(message));

    EXPECT_EQ(readFile(data / "settings.sqlite"), before);
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.sqlite.damaged")) << entry.path();
}

TEST(LaunchValues, a_scenario_that_is_a_directory_is_a_usage_error) {
    TempDir dir;
    Ended r = shell(dir, std::string(HOUND_BINARY) + " --headless --scenario " + dir.path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "cannot read the scenario " + dir.path().string() + ": expected a file, got a directory\n");
}

TEST(LaunchValues, a_damaged_start_scene_ends_the_windowed_game_with_status_1_naming_the_fault) {
    TempDir dir;
    Ended r = shell(dir, kWindowed + HOUND_BINARY + " --scene " + (fixturesDir() / "damaged/scenes/NoHealthImage.json").string() +
                             " --data-dir " + (dir.path() / "data").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr(R"(scenes/NoHealthImage.json: object "Wolf" component "FloatingHealthBars" )"
                                 R"(field "HealthImage": required reference left empty (Image))"));
}

// --- a full disk: a small file system of its own, in a mount namespace of the run's ---

// Runs `hound` with the data directory on a tmpfs of `kilobytes`, after `fill` (shell
// commands) has taken what it takes of it. Skips where mount namespaces are not to be had.
Ended onSmallDisk(const TempDir& dir, int kilobytes, const std::string& fill, const std::string& hound) {
    const fs::path disk = dir.path() / "disk";
    fs::create_directories(disk);
    const std::string script = "mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs " + disk.string() +
                               " || exit 77; " + fill + hound + " --data-dir " + disk.string() + "/data";
    return shell(dir, "unshare -r -m sh -c '" + script + "'");
}

TEST(SavedProgress, a_full_disk_at_the_start_names_the_directory_and_what_it_lacks_and_ends_with_status_4) {
    TempDir dir;
    const std::string data = (dir.path() / "disk" / "data").string();
    // Room for the directory and a little more: too little for the store's file, its
    // journal and its shared memory, at any of the three steps where it runs out.
    for (int filled : {60, 56, 48, 40}) {
        Ended r = onSmallDisk(dir, 64,
                              "dd if=/dev/zero of=" + (dir.path() / "disk" / "fill").string() + " bs=1k count=" +
                                  std::to_string(filled) + " 2>/dev/null; ",
                              std::string(HOUND_BINARY) + " --headless --scene " + yard());
        if (r.status == 77) GTEST_SKIP() << "no mount namespace to make a small disk in";
        EXPECT_EQ(r.status, 4) << filled << ": " << r.err;
        EXPECT_THAT(r.err, HasSubstr("no room in " + data + ": its disk is full (")) << filled;
        EXPECT_THAT(r.err, HasSubstr(" bytes free)")) << filled;
    }
}

TEST(SavedProgress, a_save_that_fails_at_the_end_of_the_run_is_said_on_stderr_and_ends_with_status_4) {
    TempDir dir;
    // More keys than the disk of a megabyte holds, all written at the end of the run.
    std::string scenario = "frames 1\n";
    for (int i = 0; i < 20000; ++i) scenario += "store key-" + std::to_string(i) + "-" + std::string(80, 'x') + " 1\n";
    scenario += "frames 1\n";
    const fs::path file = dir.write("many.txt", scenario);
    const std::string data = (dir.path() / "disk" / "data").string();
    const std::string message =
        "the saved progress was not written to " + data + "/settings.sqlite: no room in " + data + ": its disk is full (";

    Ended r = onSmallDisk(dir, 1024, "",
                                 std::string(HOUND_BINARY) + " --headless --scene " + yard() + " --scenario " + file.string());
    if (r.status == 77) GTEST_SKIP() << "no mount namespace to make a small disk in";
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_THAT(r.err, HasSubstr(message));
}

}  // namespace
}  // namespace hound::test
