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

#include <SDL.h>

#include "app/Dump.h"
#include "app/Recorder.h"
#include "app/Scenario.h"
#include "engine/core/Engine.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/Window.h"
#include "engine/services/Services.h"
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
class WindowedSession : public ShippedGameTest {
protected:
    RunOptions options() override {
        RunOptions o = ShippedGameTest::options();
        o.dataDir = scratch_.path() / dataDir;
        return o;
    }
    std::string dataDir = "data";
    // Loads `scene` with level 1 chosen (and the consent form up, as on a first launch,
    // with `askConsent`) and finds each of `paths` on the screen.
    std::vector<std::pair<int, int>> centres(const std::string& scene, const std::vector<std::string>& paths,
                                             bool askConsent = false) {
        restart();
        engine().store().set("currentLevel", 1);
        if (askConsent) {
            engine().system<Services>().ads().setStoredConsent(std::nullopt);
            engine().system<Services>().ads().setConsentWhenUnasked(std::nullopt);
        }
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
    auto menu = centres("Menu", {"Canvas/MainPanel/Play", "Canvas/DogSelection/Offer/Next/Button",
                                 "Canvas/LevelSelection/Grid/Level 1/Button", "Canvas/ConsentForm/Box/Accept"},
                        true);
    auto level = centres("DogLevelsALL", {"HUD/Instructions/Close", "HUD/PlayScreen/Joystick",
                                          "HUD/PlayScreen/AttackButton"});
    auto [play, next, level1, accept] = std::tuple(menu[0], menu[1], menu[2], menu[3]);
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

    // xdotool as the player's hands; none of its steps may hang the test.
    auto xdo = [&](const std::string& args, const fs::path& out = "/dev/null") {
        std::string command = "DISPLAY=" + x.display() + " timeout 60 xdotool " + args + " >" + out.string() + " 2>&1";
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
    // Waits until the object at `path` shows in the session, as a replay of the
    // session so far finds it (its whole lines: the last may be being written).
    auto untilShown = [&](const std::string& path) {
        for (auto end = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < end && game.running();) {
            std::string text = readText(recording);
            text.erase(text.rfind('\n') + 1);
            RunResult r = runHound(text + "dump\n");
            if (const json* o = r.object(path); o && (*o)["activeInHierarchy"].get<bool>()) return progressOf(text);
            std::this_thread::sleep_for(200ms);
        }
        ADD_FAILURE() << path << " never showed: " << readText(dir.path() / "game.log");
        return Progress{};
    };
    auto clickAt = [&](std::pair<int, int> at) {
        return xdo("mousemove " + std::to_string(at.first) + " " + std::to_string(at.second) + " click 1");
    };
    ASSERT_TRUE(xdo("search --sync --name '^Hound$'", dir.path() / "window")) << "no window";
    std::string window = readText(dir.path() / "window");
    window = window.substr(0, window.find('\n'));

    // The menu of a first launch: the consent form, then play, the dog, the first level.
    Progress at = untilShown("Canvas/ConsentForm");
    ASSERT_TRUE(clickAt(accept));
    at = until(0.5, 3, at);
    ASSERT_TRUE(clickAt(play));
    at = until(0.5, 3, at);
    ASSERT_TRUE(clickAt(next));
    at = until(0.5, 3, at);
    ASSERT_TRUE(clickAt(level1));
    // Five seconds of the loading screen, the load itself, the level's intro.
    at = untilShown("HUD/Instructions");
    at = until(0.3, 2, at);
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

    // The session did what the player did: into level 1, past its instructions, the
    // dog moved, and bit.
    EXPECT_EQ(windowed["scene"], "DogLevelsALL");
    EXPECT_FALSE((*replay.object("HUD/Instructions"))["activeInHierarchy"].get<bool>());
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

// The same road without an X server, for every kind of input that the window
// records: SDL's events as the window's SDL side takes them in (the mouse, fingers,
// keys, a game controller's stick and buttons, focus and minimising), frames of
// uneven length, and the replay of what was recorded.
class SdlSession : public WindowedSession {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Result<std::unique_ptr<Window>> opened = Window::open(WindowSettings{});
        ASSERT_TRUE(opened) << opened.message();
        window_ = std::move(*opened);
    }
    static void TearDownTestSuite() { window_.reset(); }
    static std::unique_ptr<Window> window_;
};

std::unique_ptr<Window> SdlSession::window_;

SDL_Event mouseButton(bool down, std::pair<int, int> at) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = at.first;
    e.button.y = at.second;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, std::pair<int, int> at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = (static_cast<float>(at.first) + 0.5f) / kWidth;
    e.tfinger.y = (static_cast<float>(at.second) + 0.5f) / kHeight;
    return e;
}

SDL_Event stickAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event padButton(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    return e;
}

SDL_Event key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

TEST_F(SdlSession, every_kind_of_input_that_the_window_takes_in_replays_to_the_same_state) {
    ASSERT_TRUE(window_);
    auto level = centres("DogLevelsALL", {"HUD/Instructions/Close", "HUD/PlayScreen/Joystick",
                                          "HUD/PlayScreen/AttackButton"});
    auto [close, stick, bite] = std::tuple(level[0], level[1], level[2]);

    restart();
    engine().store().set("currentLevel", 1);
    game().setStartScene("DogLevelsALL");
    json session;
    std::string recorded;
    {
        Reachability::Settings nowhere;
        nowhere.host = "no-such-host.invalid";
        SdlPlatform platform(engine(), *window_, nowhere);
        SdlInput devices(engine().system<Input>(), engine().system<Gamepad>());
        devices.setScreen(kWidth, kHeight, kWidth, kHeight);
        Recorder recorder(game().options(), engine());
        devices.listen(&recorder);
        platform.listen(&recorder);
        ASSERT_TRUE(game().startScene().ok());
        int n = 0;
        auto play = [&](double seconds) {
            for (double t = 0; t < seconds; ++n) {
                double length = 0.0125 + 0.00037 * (n % 13) + 1e-9 * n;  // as a busy machine measures them
                recorder.frame(length);
                engine().frame(length);
                t += length;
            }
        };
        auto send = [&](const SDL_Event& e) {
            if (!devices.handle(e)) platform.handle(e);
        };
        auto windowEvent = [&](Uint8 what) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = window_->id();
            e.window.event = what;
            send(e);
        };

        play(5.2);  // the intro, up to the instructions
        // The mouse wanders over the screen within one frame, then comes to the button.
        std::size_t before = recorder.text().size();
        for (int x : {100, 300, 500, close.first}) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = x;
            e.motion.y = close.second;
            send(e);
        }
        play(0.01);
        EXPECT_EQ(recorder.text().substr(before, recorder.text().rfind("frame ") - before),
                  "pointer " + std::to_string(close.first) + ".5 " + std::to_string(kHeight - 1 - close.second) + ".5\n")
            << "where it ended up, once";
        send(mouseButton(true, close));
        send(mouseButton(false, close));
        play(0.3);
        // The controller steers forward, then to the right, and lets go.
        for (Sint16 y : {-4000, -12000, -26000}) send(stickAxis(SDL_CONTROLLER_AXIS_LEFTY, y));
        play(1.5);
        send(stickAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000));
        play(0.5);
        send(stickAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
        send(stickAxis(SDL_CONTROLLER_AXIS_LEFTY, 0));
        play(0.3);
        // A finger on the on-screen stick.
        send(finger(SDL_FINGERDOWN, 7, stick));
        send(finger(SDL_FINGERMOTION, 7, {stick.first + 30, stick.second - 80}));
        play(1.0);
        send(finger(SDL_FINGERUP, 7, {stick.first + 30, stick.second - 80}));
        play(0.2);
        // Bites: the controller's south button, then a finger on the bite button.
        send(padButton(true));
        play(0.05);
        send(padButton(false));
        play(0.8);
        send(finger(SDL_FINGERDOWN, 8, bite));
        play(0.05);
        send(finger(SDL_FINGERUP, 8, bite));
        play(0.5);
        // Keys, the focus lost and found, the window minimised and restored.
        send(key(SDL_SCANCODE_SPACE, true));
        play(0.1);
        send(key(SDL_SCANCODE_SPACE, false));
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        play(0.2);
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        windowEvent(SDL_WINDOWEVENT_MINIMIZED);
        play(0.2);
        windowEvent(SDL_WINDOWEVENT_RESTORED);
        play(0.3);
        recorder.end();
        session = json::parse(dumpState(engine()).dump());  // as a file reads it back
        recorded = recorder.text();
    }
    // (a lifted finger's id is the next finger's; SDL's stick y grows downwards, the game's up)
    for (const char* line : {"\ngamepad left 0 0.793457", "\ntouch 0 down ", "\ntouch 0 up ", "\ngamepad South down\n",
                             "\nkey Space down\n", "\nfocus false\n", "\npause true\n", "\npause false\n"})
        EXPECT_NE(recorded.find(line), std::string::npos) << line;

    dataDir = "replay";
    restart();
    Result<Scenario> replay = Scenario::parse(recorded);
    ASSERT_TRUE(replay) << replay.message();
    EXPECT_THAT(replay->warnings, ::testing::IsEmpty());
    fs::path dumpFile = scratch_.path() / "replay.json";
    ASSERT_EQ(runScenario(game(), *replay, dumpFile), 0);
    json replayed = json::parse(readText(dumpFile));
    EXPECT_EQ(firstDifference(comparable(session), comparable(replayed)), "");

    // What the inputs did in the session: the instructions closed, the dog went off.
    auto find = [&](const std::string& path) -> const json& {
        for (const json& o : session["objects"])
            if (o["path"] == path) return o;
        throw std::runtime_error("no " + path);
    };
    EXPECT_FALSE(find("HUD/Instructions")["activeInHierarchy"].get<bool>());
    const json& dog = find("Dogs/Dog 0")["position"];
    const json& start = find("Levels/Level 1/StartPoint")["position"];
    EXPECT_GT(std::hypot(dog[0].get<double>() - start[0].get<double>(), dog[2].get<double>() - start[2].get<double>()),
              1.0);
}

}  // namespace
}  // namespace hound::test
