// F5 between full screen at the desktop's size and a 1280 × 720 window: in both
// scenes headless, where the dump's screen shows it, and in a real window on an X
// server of its own.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/Window.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using nlohmann::json;

// The defaulted comparison lets whole lists of screens be checked in one EXPECT_EQ, and the
// operator<< below makes a mismatch readable, such as "1280x720 window" against "1920x1080 full".
struct Screen {
    int width, height;
    bool full;
    bool operator==(const Screen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Screen& s) {
    return out << s.width << "x" << s.height << (s.full ? " full" : " window");
}
Screen screenOf(const json& dump) {
    const json& s = dump["screen"];
    return {s["width"].get<int>(), s["height"].get<int>(), s["fullScreen"].get<bool>()};
}

// The screen after each step of `steps` (scenario lines), for a run of `scene`
// that starts with `before`.
std::vector<Screen> screens(const std::string& scene, const std::string& before, const std::vector<std::string>& steps) {
    TempDir dir;
    // The two frames run after `before` and ahead of the first step, so the scene has started by
    // the time a step acts on it. They get no dump of their own.
    std::string scenario = before + "\nframes 2\n";
    for (std::size_t i = 0; i < steps.size(); ++i)
        scenario += steps[i] + "\ndump " + (dir.path() / (std::to_string(i) + ".json")).string() + "\n";
    RunResult r = runHound(scenario, {"--scene", scene});
    // A function that returns a value cannot use ASSERT_EQ, so a failed run is recorded here and
    // the reading below still goes on.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<Screen> out;
    // Read back by the same index the dumps were written under: out[1] comes from 1.json, the
    // screen after steps[1].
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::ifstream in(dir.path() / (std::to_string(i) + ".json"));
        out.push_back(screenOf(json::parse(in)));
    }
    return out;
}

// One whole press: a frame with the key down, then a frame with it up. The release matters because
// a key that stays down toggles only once, so the next press would otherwise count for nothing.
const std::string kPress = "key F5 down\nframes 1\nkey F5 up\nframes 1";

TEST(DisplayOption, f5_toggles_full_screen_at_the_desktops_size_and_a_1280_by_720_window_in_menu_and_levels) {
    const Screen window{1280, 720, false}, full{1920, 1080, true};  // a headless desktop is 1920 × 1080
    struct Case {
        const char* start;
        Screen first, second;
    };
    // `first` is the screen after one press and `second` after two; the third press must give
    // `first` again. From "screen 800 600 window" that is 1920x1080 full, 1280x720 window,
    // 1920x1080 full: the 800x600 never comes back.
    const Case cases[] = {
        {"", full, window},                         // the default: a 1280 × 720 window
        {"screen 1920 1080 full", window, full},
        {"screen 800 600 window", full, window},    // back to 1280 × 720, whatever it was
        {"screen 2560 1440 full", window, full},    // full again at the desktop's own size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from \"") + c.start + "\"");
        std::vector<Screen> got = screens("Menu", c.start, {kPress, kPress, kPress});
        EXPECT_EQ(got, (std::vector<Screen>{c.first, c.second, c.first}));
    }
    // The gameplay scene carries the same toggle.
    EXPECT_EQ(screens("DogLevelsALL", "store currentLevel 5", {kPress, kPress}), (std::vector<Screen>{full, window}));
}

TEST(DisplayOption, holding_f5_toggles_once_and_no_key_leaves_the_screen_alone) {
    // The four dumps are: before the key is touched, one frame after it goes down, after 30 more
    // frames of holding, and 30 frames after the release. Only the second may differ from the one
    // before it.
    std::vector<Screen> got = screens("DogLevelsALL", "store currentLevel 2",
                                      {"frames 30", "key F5 down\nframes 1", "frames 30", "key F5 up\nframes 30"});
    EXPECT_EQ(got, (std::vector<Screen>{{1280, 720, false}, {1920, 1080, true}, {1920, 1080, true},
                                        {1920, 1080, true}}));
}

// --- a real window ----------------------------------------------------------------------

// An X server of the test's own on a free display, 1920 × 1080, gone with the test.
class XServer {
public:
    // Every way of failing leaves display_ empty, which the fixture reads as "no server". A failed
    // fork gives -1 and goes on down the parent's path, where the read finds the pipe closed and
    // collects no number.
    XServer() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            // The write end of the pipe stays open across the exec, and its number goes to the
            // server as -displayfd. The server then picks a free display itself and reports it
            // there.
            std::string fd = std::to_string(ready[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running the exit handlers and
            // stdio flushes the child has copied from the test program.
            _exit(127);
        }
        // The parent has to drop its own copy of the write end. Otherwise a server that dies early
        // would never show as end of file, and the read below would sit out the full timeout.
        close(ready[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        // Each byte may take up to 10 seconds. The loop stops at the newline, a timeout, end of
        // file or an error; "99" and a newline give the display ":99".
        pollfd p{ready[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        // With no child, pid_ is still -1, and kill(-1, ...) would signal every process this user
        // may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Waits for the server to be gone, so that no zombie is left behind.
        waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The X server and the window are static and serve the whole suite, while the engine scene is
// loaded again for each test. A test therefore finds the window as the one before it left it.
class DisplayWindow : public GameTest {
protected:
    void SetUp() override {
        // The skip has to come first: without a display no window was ever opened, and the
        // assertion below would report a failure with an empty message.
        if (display_.empty()) GTEST_SKIP() << "no X server for a real window (Xvfb)";
        ASSERT_TRUE(window_) << error_;
        GameTest::SetUp();
        loadOrFail(R"({"objects": [{"name": "Display", "components": [{"type": "FullScreenOption"}]}]})");
        frames(1);
    }
    static void SetUpTestSuite() {
        server_ = std::make_unique<XServer>();
        display_ = server_->display();
        if (display_.empty()) return;
        // Keeps copies of the values that were set, since setenv may invalidate what getenv
        // returned. A variable that was not set gets no entry and so ends up unset again.
        for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"})
            if (const char* value = getenv(name)) saved_.emplace_back(name, value);
        setenv("DISPLAY", display_.c_str(), 1);
        // Both variables must stand before SDL starts its video, because that is when it chooses
        // the driver and connects to the display.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        SDL_Init(SDL_INIT_EVENTS);
        WindowSettings settings;
        settings.vsync = false;
        Result<std::unique_ptr<Window>> opened = Window::open(settings);
        // Nothing can be asserted on a test's behalf here, so the message is kept for SetUp to
        // show.
        if (opened) window_ = std::move(*opened);
        else error_ = opened.message();
    }
    static void TearDownTestSuite() {
        // The order matters: the window goes before SDL_Quit, and the X server last, since both
        // still talk to it.
        window_.reset();
        if (!display_.empty()) {
            SDL_Quit();
            // The rest of the program's tests see the display they were given.
            unsetenv("DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
            saved_.clear();
        }
        server_.reset();
    }

    // Presses F5 for a frame, hands the game's request to the window, and passes the
    // window's events to the platform until the window has the size `want` (or 5 s).
    bool pressF5Until(SdlPlatform& platform, int wantW, int wantH) {
        engine().system<Input>().keyEvent(Key::F5, true);
        // The frame between key down and key up is the one in which the game sees the press;
        // sync() afterwards passes on what it asked for.
        frames(1);
        engine().system<Input>().keyEvent(Key::F5, false);
        platform.sync();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < giveUp) {
            // Resizing on X is asynchronous, so the events are drained again and again until the
            // size matches. The 10 ms pause keeps the wait from spinning.
            for (SDL_Event e; SDL_PollEvent(&e);) platform.handle(e);
            int w = 0, h = 0;
            SDL_GetWindowSize(window_->sdl(), &w, &h);
            if (w == wantW && h == wantH) {
                frames(1);
                return true;
            }
            SDL_Delay(10);
        }
        return false;
    }
    Reachability::Settings nowhere() {
        Reachability::Settings s;
        // The .invalid ending is reserved and never resolves, so the reachability check cannot
        // depend on the machine's network.
        s.host = "no-such-host.invalid";
        return s;
    }

    static std::unique_ptr<XServer> server_;
    static std::string display_, error_;
    static std::unique_ptr<Window> window_;
    static std::vector<std::pair<std::string, std::string>> saved_;
};

std::unique_ptr<XServer> DisplayWindow::server_;
std::string DisplayWindow::display_, DisplayWindow::error_;
std::unique_ptr<Window> DisplayWindow::window_;
std::vector<std::pair<std::string, std::string>> DisplayWindow::saved_;

TEST_F(DisplayWindow, f5_fills_the_screen_with_the_window_and_f5_again_brings_back_1280_by_720) {
    SdlPlatform platform(engine(), *window_, nowhere());
    // A reference, not a copy: the checks after each press read the platform's state as it stands
    // then.
    const Platform& screen = engine().system<Platform>();
    ASSERT_FALSE(screen.fullScreen);
    // The desktop is the 1920x1080 screen that XServer asks Xvfb for.
    EXPECT_EQ(screen.desktopWidth, 1920);
    EXPECT_EQ(screen.desktopHeight, 1080);

    ASSERT_TRUE(pressF5Until(platform, 1920, 1080)) << "the window never filled the screen";
    EXPECT_TRUE(window_->fullScreen());
    EXPECT_EQ(screen.screenWidth, 1920);
    EXPECT_EQ(screen.screenHeight, 1080);
    EXPECT_TRUE(screen.fullScreen);

    ASSERT_TRUE(pressF5Until(platform, 1280, 720)) << "the window never came back to 1280 x 720";
    EXPECT_FALSE(window_->fullScreen());
    EXPECT_EQ(screen.screenWidth, 1280);
    EXPECT_EQ(screen.screenHeight, 720);
    EXPECT_FALSE(screen.fullScreen);
}

}  // namespace
}  // namespace hound::test
