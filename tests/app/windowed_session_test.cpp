// A player's session in a real window, recorded and played again headless: Xvfb
// gives the game a display, xdotool is the player's mouse and keyboard (through
// X, SDL and the game's own input path), and the replay of the recording must end
// in the state that the window ended in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"
#include "support/TestSupport.h"

extern char** environ;

namespace hound::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr int kWidth = 1280, kHeight = 720;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process, ended with SIGTERM when it is still running at the end.
class Child {
public:
    Child() = default;
    // Open descriptors without close-on-exec (a pipe's) are the child's too.
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log) {
        std::vector<std::string> argv = args;
        std::vector<char*> cargv, cenv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        std::vector<std::string> envCopy = env;
        for (std::string& e : envCopy) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        if (posix_spawnp(&pid_, cargv[0], &files, nullptr, cargv.data(), cenv.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    Child(Child&& o) noexcept : pid_(o.pid_) { o.pid_ = -1; }
    Child& operator=(Child&& o) noexcept {
        std::swap(pid_, o.pid_);
        return *this;
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }
    // The exit status after SIGTERM, or -1 when it did not end within `patience`.
    int stop(std::chrono::seconds patience) {
        kill(pid_, SIGTERM);
        for (auto end = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < end;) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

// An X server of its own on a free display, for as long as the test runs.
class XServer {
public:
    explicit XServer(const fs::path& log) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        server_ = Child({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp"},
                        env, log);
        close(fds[1]);
        // The server writes its display number once it takes connections.
        pollfd p{fds[0], POLLIN, 0};
        std::string number;
        while (poll(&p, 1, 20000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    const std::string& display() const { return display_; }

private:
    Child server_;
    std::string display_;
};

// The session so far, as its recording tells it.
struct Progress {
    int frames = 0;
    double realTime = 0;  // added up frame by frame, as the replay adds it
};

Progress progressOf(const std::string& recording) {
    Progress p;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("frame ", 0) == 0) {
            ++p.frames;
            p.realTime += std::stod(line.substr(6));
        }
    return p;
}

// The dump of a run, less what only the window's devices decide.
json comparable(json dump) {
    dump.erase("log");     // the window's lines echo what the devices said
    dump.erase("screen");  // what the window manager made of the game's requests
    for (json& sound : dump["sounds"]) sound.erase("endRealTime");
    return dump;
}

// The first place where two JSON values part, or "" when they are equal.
std::string firstDifference(const json& a, const json& b, const std::string& at = "") {
    if (a.type() != b.type()) return at + ": " + a.dump().substr(0, 200) + " vs " + b.dump().substr(0, 200);
    if (a.is_object()) {
        for (auto& [k, v] : a.items()) {
            if (!b.contains(k)) return at + "/" + k + ": only in the first";
            std::string path = at + "/" + k;
            if (a.contains("path")) path = at + "[" + a["path"].get<std::string>() + "]/" + k;
            if (std::string d = firstDifference(v, b[k], path); !d.empty()) return d;
        }
        for (auto& [k, v] : b.items())
            if (!a.contains(k)) return at + "/" + k + ": only in the second";
        return "";
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return at + ": " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + " items";
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::string d = firstDifference(a[i], b[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
        return "";
    }
    return a == b ? "" : at + ": " + a.dump() + " vs " + b.dump();
}

// Where the player clicks: the centres of the game's own buttons, in X's pixels
// (from the top-left), as the game lays them out on a 1280 × 720 screen.
class WindowedSession : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = fs::path(HOUND_SOURCE_DIR) / "assets";
        return o;
    }
    // Loads `scene` (after `store` keys) and finds each of `paths` on the screen.
    std::vector<std::pair<int, int>> centres(const std::string& scene, const std::vector<std::string>& paths) {
        restart();
        engine().store().set("currentLevel", 1);
        loadOrFail(scene);
        frames(2);
        std::vector<std::pair<int, int>> out;
        for (const std::string& path : paths) {
            auto placed = engine().system<Ui>().place(object(path));
            if (!placed) throw std::runtime_error(path + " is not on the screen");
            Vec2 c = placed->screen().center();
            out.emplace_back(static_cast<int>(c.x), kHeight - 1 - static_cast<int>(c.y));
        }
        return out;
    }
};

TEST_F(WindowedSession, a_recorded_window_session_replays_headless_to_the_state_it_ended_in) {
    ASSERT_TRUE(onPath("Xvfb") && onPath("xdotool")) << "the session needs Xvfb and xdotool (tools/deps.sh installs them)";
    auto menu = centres("Menu", {"Canvas/MainPanel/Play", "Canvas/DogSelection/Next",
                                 "Canvas/LevelSelection/Grid/Level 1/Button"});
    auto level = centres("DogLevelsALL", {"HUD/Instructions/Close", "HUD/PlayScreen/Joystick",
                                          "HUD/PlayScreen/AttackButton"});
    auto [play, next, level1] = std::tuple(menu[0], menu[1], menu[2]);
    auto [close, stick, bite] = std::tuple(level[0], level[1], level[2]);

    TempDir dir;
    XServer x(dir.path() / "xvfb.log");
    ASSERT_FALSE(x.display().empty()) << readText(dir.path() / "xvfb.log");
    fs::path data = dir.path() / "data", recording = dir.path() / "session.scenario",
             windowDump = dir.path() / "window.json";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("DISPLAY=", 0) != 0 && std::string_view(*e).rfind("SDL_VIDEODRIVER=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("DISPLAY=" + x.display());
    env.push_back("SDL_VIDEODRIVER=x11");
    env.push_back("ALSOFT_DRIVERS=null");
    Child game({HOUND_BINARY, "--data-dir", data.string(), "--record", recording.string(), "--dump", windowDump.string()},
               env, dir.path() / "game.log");
    ASSERT_TRUE(game.started());

    auto xdo = [&](const std::string& args) {
        std::string command = "DISPLAY=" + x.display() + " xdotool " + args + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    };
    // Waits until the session has run for `seconds` of its own real time and `frames`
    // more frames than it had at `since`.
    auto until = [&](double seconds, int frames = 0, Progress since = {}) {
        for (auto end = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < end;) {
            Progress p = progressOf(readText(recording));
            if (p.realTime >= since.realTime + seconds && p.frames >= since.frames + frames) return p;
            if (!game.running()) break;
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "the session stopped short: " << readText(dir.path() / "game.log");
        return Progress{};
    };
    auto clickAt = [&](std::pair<int, int> at) {
        return xdo("mousemove " + std::to_string(at.first) + " " + std::to_string(at.second) + " click 1");
    };
    ASSERT_TRUE(xdo("search --sync --name '^Hound$'")) << "no window";
    std::string window;
    {
        std::string command = "DISPLAY=" + x.display() + " xdotool search --name '^Hound$' > " + (dir.path() / "window").string();
        ASSERT_EQ(std::system(command.c_str()), 0);
        window = readText(dir.path() / "window");
        window = window.substr(0, window.find('\n'));
    }

    // The menu: play, the dog, the first level.
    Progress at = until(1.0, 5);
    ASSERT_TRUE(clickAt(play));
    at = until(0.5, 3, at);
    ASSERT_TRUE(clickAt(next));
    at = until(0.5, 3, at);
    ASSERT_TRUE(clickAt(level1));
    // Five seconds of the loading screen, the load itself, the level's intro.
    at = until(5.0, 10, at);
    at = until(5.0, 10, at);
    ASSERT_TRUE(clickAt(close));
    at = until(0.5, 3, at);

    // Steering: the stick held forward, then to the right, then let go.
    ASSERT_TRUE(xdo("mousemove " + std::to_string(stick.first) + " " + std::to_string(stick.second) + " mousedown 1"));
    at = until(0.2, 2, at);
    ASSERT_TRUE(xdo("mousemove " + std::to_string(stick.first) + " " + std::to_string(stick.second - 90)));
    at = until(2.0, 5, at);
    ASSERT_TRUE(xdo("mousemove " + std::to_string(stick.first + 70) + " " + std::to_string(stick.second - 60)));
    at = until(1.0, 3, at);
    ASSERT_TRUE(xdo("mouseup 1"));
    at = until(0.3, 2, at);
    // A bite, and a screenshot of it with the session so far.
    ASSERT_TRUE(clickAt(bite));
    at = until(0.25, 1, at);
    ASSERT_TRUE(xdo("key --window " + window + " F12"));
    at = until(1.0, 3, at);

    ASSERT_EQ(game.stop(30s), 0) << readText(dir.path() / "game.log");
    std::string recorded = readText(recording);
    ASSERT_TRUE(recorded.starts_with("# hound-recording 1\n")) << recorded.substr(0, 200);
    ASSERT_TRUE(recorded.ends_with("\ndump\n")) << "the session ended cleanly";
    json windowed = json::parse(readText(windowDump));

    RunResult replay = runHound(recorded);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.err, "") << "a whole recording replays without a warning";
    ASSERT_TRUE(replay.dump);
    EXPECT_EQ(firstDifference(comparable(windowed), comparable(*replay.dump)), "");
    EXPECT_EQ((*replay.dump)["frame"], progressOf(recorded).frames);

    // The session did what the player did: into level 1, the dog moved, and bit.
    EXPECT_EQ(windowed["scene"], "DogLevelsALL");
    std::vector<std::string> events;
    for (const json& e : windowed["analytics"]) events.push_back(e["event"]);
    EXPECT_THAT(events, ::testing::Contains("Level_Started_1"));
    const json* dog = replay.object("Dogs/Dog 0");
    const json* start = replay.object("Levels/Level 1/StartPoint");
    ASSERT_TRUE(dog && start);
    EXPECT_GT(std::hypot((*dog)["position"][0].get<double>() - (*start)["position"][0].get<double>(),
                         (*dog)["position"][2].get<double>() - (*start)["position"][2].get<double>()),
              1.0)
        << "steered away from the start";

    // F12 left the picture and the session up to it; that replays to the bite.
    fs::path shot, copy;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().extension() == ".png") shot = entry.path();
        if (entry.path().extension() == ".scenario") copy = entry.path();
    }
    ASSERT_FALSE(shot.empty());
    ASSERT_EQ(copy.stem(), shot.stem()) << "beside the screenshot";
    RunResult toTheBite = runHound(readText(copy));
    ASSERT_EQ(toTheBite.exitCode, 0) << toTheBite.err;
    EXPECT_EQ(toTheBite.err, "");
    std::string state = (*toTheBite.dump)["animators"]["Dogs/Dog 0/Model"]["state"];
    EXPECT_THAT(state, ::testing::StartsWith("Attack")) << "the dog was biting when F12 was pressed";
}

}  // namespace
}  // namespace hound::test
