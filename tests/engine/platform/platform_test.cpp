// The machine as the windowed game sees it: frame pacing when the display does
// not pace frames, the internet's reachability, the window's focus and size, and
// screenshots.
#include <gtest/gtest.h>

#include <SDL.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/input/InputListener.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/Window.h"
#include "engine/render/Screenshot.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

// Checks frame pacing against a hand-kept clock, reachability against loopback sockets, the window
// through made-up SDL events, and the built game by running it as a child process. The pacing
// tests never sleep: they pass in times and, where it matters, add the returned wait themselves.
// The window tests share one Window, so a test that resizes it must put 1280 by 720 back. Each of
// those that drives the window makes its own SdlPlatform over it, sends events through handle or
// pending work through sync, and reads the outcome from Platform, the journal or a listener. The
// child-process tests judge the game by its exit status and the files it leaves.
constexpr double kFrame = FramePacer::kTargetSeconds;

TEST(FramePacer, trusts_a_display_that_waits_for_its_refresh) {
    FramePacer pacer(true);
    // The times lie exactly one frame apart, as when each swap blocks until the refresh, so a wait
    // above zero here would be added on top of the display's own.
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(pacer.afterPresent(i * kFrame), 0);
    EXPECT_FALSE(pacer.pacing());
}

TEST(FramePacer, paces_frames_itself_once_swaps_stop_waiting) {
    FramePacer pacer(true);
    double now = 0;
    // Frames done in a millisecond each: the swap did not wait.
    for (int i = 0; i < 40; ++i) {
        now += 0.001;
        double wait = pacer.afterPresent(now);
        // The wait is added to the clock as if it had been slept. Without this the pacer would see
        // 1 ms frames forever, even after it had begun to ask for waits.
        now += wait;
    }
    EXPECT_TRUE(pacer.pacing());
    // From then on each frame is stretched to a sixtieth of a second.
    double start = now;
    for (int i = 0; i < 60; ++i) {
        now += 0.001;
        now += pacer.afterPresent(now);
    }
    // Sixty frames of a sixtieth make one second. The 20 ms of slack is a little more than one
    // frame, since the count may start anywhere within the pacer's schedule.
    EXPECT_NEAR(now - start, 1.0, 0.02);
}

TEST(FramePacer, without_vsync_waits_out_the_rest_of_each_frame) {
    FramePacer pacer(false);
    EXPECT_TRUE(pacer.pacing());
    double first = pacer.afterPresent(0.0);
    EXPECT_NEAR(first, kFrame, 1e-9);
    // 5 ms of work after the deadline passed: the wait is what is left of the frame.
    EXPECT_NEAR(pacer.afterPresent(kFrame + 0.005), kFrame - 0.005, 1e-9);
}

TEST(FramePacer, a_long_frame_starts_a_new_schedule_instead_of_rushing) {
    FramePacer pacer(false);
    // This sets the first deadline one frame in, so the call at 0.5 s comes about 29 frames late.
    // Keeping the old schedule would give zero waits until those frames were made up; a whole
    // frame's wait shows that the schedule starts again at 0.5.
    pacer.afterPresent(0.0);
    // A frame of half a second (a scene load): no catching up with zero waits.
    double wait = pacer.afterPresent(0.5);
    EXPECT_NEAR(wait, kFrame, 1e-9);
}

// A TCP port on this machine that accepts connections while the test holds it.
class Listener {
public:
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is still zero, which asks the system for a free one, so tests
        // running side by side do not fight over a number. It has to be read back with getsockname
        // below.
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // Nothing calls accept: the kernel completes a connection into this backlog, which is
        // enough for a client to see the port as open.
        listen(fd_, 4);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Listener() { close(fd_); }
    std::string port() const { return std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};

TEST(Reachability, a_host_that_answers_is_reachable) {
    Listener server;
    EXPECT_TRUE(Reachability::check("127.0.0.1", server.port(), 2000));
}

TEST(Reachability, a_closed_port_or_an_unknown_host_is_offline) {
    std::string port;
    {
        Listener gone;
        // A port that was just held and let go is almost surely closed, while a fixed number might
        // belong to some other program on the machine.
        port = gone.port();
    }
    EXPECT_FALSE(Reachability::check("127.0.0.1", port, 2000));
    // The .invalid domain is reserved and never resolves, so this covers a failed name lookup,
    // where the line above covers a refused connection.
    EXPECT_FALSE(Reachability::check("no-such-host.invalid", "80", 2000));
}

// Waits for the background check (a synchronisation, with a cap against a hang).
bool waitForChecks(const Reachability& r, int n) {
    // A thousand sleeps of 10 ms cap the wait at about ten seconds.
    for (int i = 0; i < 1000 && r.checksDone() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The count is read again, so running out of time gives false and the caller's ASSERT stops
    // the test instead of judging an unfinished check.
    return r.checksDone() >= n;
}

TEST(Reachability, is_offline_until_the_background_check_says_otherwise) {
    Listener server;
    Reachability::Settings s;
    s.host = "127.0.0.1";
    s.port = server.port();
    // Construction alone sets off the check. Being offline first is not tested on this object,
    // because with a live server the answer may already be in by the next line.
    Reachability r(s);
    ASSERT_TRUE(waitForChecks(r, 1));
    EXPECT_TRUE(r.reachable());

    Reachability::Settings closed = s;
    {
        Listener gone;
        closed.port = gone.port();
    }
    Reachability offline(closed);
    // Holds whether the check has finished or not, since the port is closed, so there is no race
    // in reading it this early.
    EXPECT_FALSE(offline.reachable());
    ASSERT_TRUE(waitForChecks(offline, 1));
    EXPECT_FALSE(offline.reachable());
}

TEST(Screenshot, a_players_screenshot_is_named_by_the_local_time) {
    std::time_t t;
    ASSERT_TRUE(parseIsoTime("2026-03-04T05:06:07", t));
    EXPECT_EQ(screenshotName(t), "screenshot-20260304-050607.png");
}

// --- the window ----------------------------------------------------------------------

class WindowTest : public GameTest {
protected:
    static void SetUpTestSuite() {
        // The last argument, 0, keeps a driver already set in the environment, so the suite can be
        // run on a real display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Result<std::unique_ptr<Window>> opened = Window::open(WindowSettings{});
        ASSERT_TRUE(opened) << opened.message();
        window_ = std::move(*opened);
    }
    static void TearDownTestSuite() { window_.reset(); }
    void SetUp() override {
        // If the suite's setup could not open the window, the pointer is null; stopping here keeps
        // the test bodies from dereferencing it.
        ASSERT_TRUE(window_);
        GameTest::SetUp();
        loadOrFail(R"({"objects": [{"name": "Watcher", "components": [{"type": "Probe"}]}]})");
        // One frame lets the scene start, and the journal is then cleared, so a test finds only
        // the entries it caused itself.
        frames(1);
        resetJournal();
    }
    SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window_->id();
        e.window.event = what;
        return e;
    }
    // A host that cannot resolve keeps the background check from turning the platform online in
    // the middle of a test.
    Reachability::Settings nowhere() {
        Reachability::Settings s;
        s.host = "no-such-host.invalid";
        return s;
    }
    static std::unique_ptr<Window> window_;
};

std::unique_ptr<Window> WindowTest::window_;

TEST_F(WindowTest, is_1280_by_720_and_fills_the_platform_from_the_machine) {
    SdlPlatform sdl(engine(), *window_, nowhere());
    const Platform& p = engine().system<Platform>();
    EXPECT_EQ(p.screenWidth, 1280);
    EXPECT_EQ(p.screenHeight, 720);
    EXPECT_FALSE(p.fullScreen);
    EXPECT_GT(p.systemMemoryMB, 0);
    EXPECT_GT(p.desktopWidth, 0);
    EXPECT_FALSE(p.internetReachable) << "offline until a check succeeds";
}

TEST_F(WindowTest, losing_and_regaining_focus_reaches_the_behaviours) {
    SdlPlatform sdl(engine(), *window_, nowhere());
    sdl.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(engine().system<Platform>().hasFocus);
    sdl.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // told twice: once is enough
    sdl.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(journalOf("Focus"), std::vector<std::string>{"Focus Watcher"});
    EXPECT_EQ(journalOf("Unfocus"), std::vector<std::string>{"Unfocus Watcher"});
}

TEST_F(WindowTest, minimising_pauses_and_restoring_resumes) {
    SdlPlatform sdl(engine(), *window_, nowhere());
    sdl.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(engine().system<Platform>().paused);
    sdl.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // The whole journal is compared, not just the pause entries, so a stray focus callback on
    // minimising would fail here too.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Pause Watcher", "Resume Watcher"}));
}

TEST_F(WindowTest, only_web_addresses_are_opened) {
    EXPECT_FALSE(SdlPlatform::openLink("file:///etc/passwd"));
    EXPECT_FALSE(SdlPlatform::openLink("javascript:alert(1)"));
}

TEST_F(WindowTest, the_games_resolution_request_goes_to_the_window) {
    SdlPlatform sdl(engine(), *window_, nowhere());
    Platform& p = engine().system<Platform>();
    p.SetResolution(800, 600, false);
    sdl.sync();
    int w = 0, h = 0;
    // The size is asked of SDL itself: Platform would show the requested numbers even if the
    // window had never changed.
    SDL_GetWindowSize(window_->sdl(), &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(p.screenWidth, 800) << "the game reads back what it asked for";
    // The window outlives this test, and another one expects 1280 by 720.
    p.SetResolution(1280, 720, false);
    sdl.sync();
}

// Writes down what it is told, as a recorder would.
class Heard final : public InputListener {
public:
    std::vector<std::string> told;
    void key(Key, bool) override { told.push_back("key"); }
    void pointerMoved(Vec2) override { told.push_back("pointer"); }
    void pointerButton(MouseButton, bool) override { told.push_back("button"); }
    void touch(int, TouchPhase, Vec2) override { told.push_back("touch"); }
    void gamepadConnected(bool) override { told.push_back("gamepad"); }
    void gamepadButton(GamepadButton, bool) override { told.push_back("gamepad button"); }
    void gamepadLeftStick(Vec2) override { told.push_back("left stick"); }
    void gamepadRightStick(Vec2) override { told.push_back("right stick"); }
    void screen(int w, int h, bool full) override {
        // Size and mode go into the text, so comparing the list checks the values as well: 800,
        // 600 and false give "screen 800x600".
        told.push_back("screen " + std::to_string(w) + "x" + std::to_string(h) + (full ? " full" : ""));
    }
    void desktop(int, int) override { told.push_back("desktop"); }
    void focus(bool f) override { told.push_back(f ? "focus" : "no focus"); }
    void pause(bool p) override { told.push_back(p ? "paused" : "resumed"); }
    void online(bool r) override { told.push_back(r ? "online" : "offline"); }
};

TEST_F(WindowTest, a_listener_hears_each_change_the_machine_makes_and_none_the_game_asks_for) {
    Listener server;
    Reachability::Settings here;
    here.host = "127.0.0.1";
    here.port = server.port();
    SdlPlatform sdl(engine(), *window_, here);
    Heard heard;
    sdl.listen(&heard);

    sdl.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    sdl.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    sdl.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    sdl.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    sdl.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // The game's own request reaches the window unheard; the window's answer is heard.
    engine().system<Platform>().SetResolution(800, 600, false);
    sdl.sync();
    // windowEvent fills in no size, so the 800x600 heard has to come from the window.
    sdl.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    // The background check finds the local server: told once, when it comes in.
    for (int i = 0; i < 500 && !engine().system<Platform>().internetReachable; ++i) {
        // sync carries the check's answer from the background into Platform, so waiting without
        // calling it would never see the flag change. The loop gives up after about five seconds.
        sdl.sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sdl.sync();
    // The background check may come in at any of the syncs above: once, wherever it falls.
    EXPECT_EQ(std::count(heard.told.begin(), heard.told.end(), "online"), 1);
    // Its place in the list depends on timing, so it is counted first and then taken out, leaving
    // an order that can be compared exactly.
    std::erase(heard.told, "online");
    EXPECT_EQ(heard.told, (std::vector<std::string>{"no focus", "focus", "paused", "resumed", "screen 800x600"}));
    engine().system<Platform>().SetResolution(1280, 720, false);
    sdl.sync();
}

// --- the binary ------------------------------------------------------------------------

std::uint32_t bigEndian(const unsigned char* p) {
    // Each byte is widened before the shift, because a plain byte becomes a signed int and a high
    // first byte would not fit after 24 places. Bytes 0, 0, 5, 0 give 5 * 256 = 1280.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

TEST(Screenshot, the_game_writes_a_png_of_the_window_and_quits) {
    TempDir dir;
    fs::path png = dir.path() / "shot.png";
    // With no DISPLAY, an offscreen video driver and a null sound driver, the game runs on a
    // machine without screen or speakers.
    std::string command = std::string("env -u DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ") + HOUND_BINARY +
                          " --scene " + HOUND_SOURCE_DIR + "/tests/fixtures/render/outdoor.json --screenshot " +
                          png.string() + " --after 0.3 --data-dir " + (dir.path() / "data").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(png, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 8 bytes of signature and 25 of the header chunk (4 length, 4 type, 13 data, 4 checksum)
    // make 33, so the fixed offsets read below are within the buffer.
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
    // The first chunk is the header: the size of the window.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    // The width starts at 16, after the signature, the chunk's length and its type; the height
    // follows 4 bytes later.
    EXPECT_EQ(bigEndian(&bytes[16]), 1280u);
    EXPECT_EQ(bigEndian(&bytes[20]), 720u);
    // The last is the end marker.
    EXPECT_EQ(std::string(bytes.end() - 8, bytes.end() - 4), "IEND");
    // The settings were kept when the game closed.
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "settings.sqlite"));
}

TEST(Screenshot, a_screenshot_run_without_a_data_directory_leaves_the_players_progress_alone) {
    TempDir dir;
    fs::path home = dir.path() / "share";
    fs::create_directories(home);
    // XDG_DATA_HOME points into the temporary directory, so progress saved to the default place
    // would show up there and not among the real player's files.
    std::string command = "env -u DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null XDG_DATA_HOME=" + home.string() +
                          " " + HOUND_BINARY + " --scene " + HOUND_SOURCE_DIR +
                          "/tests/fixtures/render/outdoor.json --screenshot " + (dir.path() / "shot.png").string() +
                          " --after 0 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Proves that the run did its work; otherwise the missing directory below could just mean that
    // the game never got that far.
    EXPECT_TRUE(fs::exists(dir.path() / "shot.png"));
    EXPECT_FALSE(fs::exists(home / "hound")) << "no saved progress written where the player's lives";
}

TEST(Screenshot, a_screenshot_that_cannot_be_written_fails_the_run) {
    TempDir dir;
    std::string command = std::string("env -u DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ") + HOUND_BINARY +
                          " --scene " + HOUND_SOURCE_DIR + "/tests/fixtures/render/outdoor.json --screenshot " +
                          (dir.path() / "missing" / "shot.png").string() + " --after 0 --data-dir " +
                          (dir.path() / "data").string() + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // system returns a wait status, not an exit code. This tells an orderly exit from a death by
    // signal before the code is taken out of it.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace hound::test
