// The main menu of the real menu scene, played headless through the runner: the
// panels the player sees, the level locks, the road into a level and back, the
// sound switch, the links and the rewarded video for bones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace hound::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::vector<std::string> kPanels = {"MainPanel", "SocialPanel", "SettingsPanel", "DogSelection",
                                          "LevelSelection", "LoadingScreen", "ExitDialog", "Shop"};
const std::vector<std::string> kVideoMessages = {"VideoNotAvailable", "VideoNotAvailable2", "VideoNotAvailable3"};

const json& object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return o;
    throw std::runtime_error("no object " + path);
}

bool active(const json& dump, const std::string& path) { return object(dump, path)["activeInHierarchy"].get<bool>(); }

// The panels that show, by index.
std::vector<int> panelsShown(const json& dump) {
    std::vector<int> out;
    for (std::size_t i = 0; i < kPanels.size(); ++i)
        if (active(dump, "Canvas/" + kPanels[i])) out.push_back(static_cast<int>(i));
    return out;
}

std::vector<bool> messagesShown(const json& dump) {
    std::vector<bool> out;
    for (const std::string& m : kVideoMessages) out.push_back(active(dump, "Canvas/" + m));
    return out;
}

std::vector<std::string> events(const json& dump) {
    std::vector<std::string> out;
    for (const json& e : dump["analytics"]) out.push_back(e["event"]);
    return out;
}

std::string levelButton(int n) { return "Canvas/LevelSelection/Grid/Level " + std::to_string(n) + "/Button"; }

float loadingBar(const json& dump) {
    return object(dump, "Canvas/LoadingScreen/Bar/Fill")["components"]["Image"]["fillAmount"].get<float>();
}

// Runs the menu scene with `scenario` and a dump at its end.
json run(const std::string& scenario, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--scene", "Menu"};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = runHound(scenario + "\ndump\n", args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (!r.dump) throw std::runtime_error("no dump: " + r.err);
    return *r.dump;
}

// Dumps taken along one run, by the name given to each `dump` of the scenario.
class Snapshots {
public:
    std::string at(const std::string& name) { return "dump " + (dir_.path() / (name + ".json")).string(); }
    json operator[](const std::string& name) const {
        std::ifstream in(dir_.path() / (name + ".json"));
        if (!in) throw std::runtime_error("no snapshot " + name);
        return json::parse(in);
    }

private:
    TempDir dir_;
};

// The presses from the main panel to the level selection.
const char* kToLevelSelection = "press Canvas/MainPanel/Play\nframes 1\npress Canvas/DogSelection/Next\nframes 1\n";

// --- the first frame -----------------------------------------------------------------------

TEST(MenuFirstFrame, shows_the_main_panel_alone_at_normal_speed_and_sends_the_launch_event) {
    json d = run("setstatic GraphicsControls.isNotRestarted true\nframes 2");
    EXPECT_THAT(panelsShown(d), ElementsAre(0));
    EXPECT_THAT(messagesShown(d), ElementsAre(false, false, false));
    EXPECT_FALSE(active(d, "Canvas/SettingsPanel/Box/AboutPanel"));
    EXPECT_FLOAT_EQ(d["timeScale"].get<float>(), 1.0f);
    EXPECT_THAT(events(d), ElementsAre("GameLauched_MenuOnce"));
    EXPECT_EQ(d["statics"]["Menu"]["gameNotLauched"], true);
    EXPECT_EQ(d["statics"]["Menu"]["instance"], "MenuManager:Menu");
    // The next level start counts as a start.
    EXPECT_EQ(d["statics"]["GraphicsControls"]["isNotRestarted"], false);
    // A fresh install has level 1 open.
    EXPECT_EQ(d["store"]["levelIndex"], 1);
}

TEST(MenuFirstFrame, the_volume_follows_the_sound_switch) {
    for (bool off : {false, true}) {
        json d = run(std::string("setstatic Menu.issound ") + (off ? "true" : "false") + "\nframes 2");
        EXPECT_FLOAT_EQ(d["masterVolume"].get<float>(), off ? 0.0f : 1.0f) << off;
    }
}

TEST(MenuFirstFrame, an_ad_controller_is_there_from_the_first_frame) {
    json d = run("frames 1");
    EXPECT_EQ(d["statics"]["GoogleAdMobControllerM"]["Instance"], "AdsManager:GoogleAdMobControllerM");
}

// --- the level locks -----------------------------------------------------------------------

TEST(MenuLevelLocks, show_the_unlocked_levels_and_mark_the_newest) {
    struct Case {
        int saved;     // "levelIndex" before the menu starts; 0: a fresh install
        int unlocked;  // levels 1..unlocked open
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{4, 4}, Case{15, 15}}) {
        json d = run((c.saved ? "store levelIndex " + std::to_string(c.saved) + "\n" : std::string()) + "frames 2");
        for (int n = 1; n <= 15; ++n) {
            const std::string entry = "Canvas/LevelSelection/Grid/Level " + std::to_string(n);
            EXPECT_EQ(object(d, entry + "/Lock")["activeSelf"], n > c.unlocked) << c.saved << " level " << n;
            EXPECT_EQ(object(d, entry + "/New")["activeSelf"], n == c.unlocked) << c.saved << " level " << n;
        }
        EXPECT_EQ(d["store"]["levelIndex"], c.unlocked) << c.saved;
    }
}

TEST(MenuLevelLocks, a_touch_on_a_locked_level_lands_on_its_lock) {
    // Level 1 sits at (260, 500) px, level 2 at (450, 500) on the 1280 x 720 screen.
    struct Case {
        int x;
        bool loads;
    };
    for (Case c : {Case{260, true}, Case{450, false}}) {
        const std::string at = std::to_string(c.x) + " 500";
        json d = run(std::string("frames 1\n") + kToLevelSelection + "touch 1 down " + at + "\nframes 1\ntouch 1 up " + at +
                     "\nframes 2");
        EXPECT_EQ(active(d, "Canvas/LoadingScreen"), c.loads) << c.x;
        EXPECT_EQ(d["statics"]["Menu"]["LevelSelectionCounter"], c.loads ? 1 : 0) << c.x;
    }
}

// --- from a level button into the level ----------------------------------------------------

TEST(MenuLevelSelected, stands_five_real_seconds_then_follows_the_load_into_the_chosen_level) {
    Snapshots shots;
    constexpr int kFrames = 12;  // frame by frame from 4.9 s after the choice until well into the level
    std::string scenario = std::string("store levelIndex 9\nframes 1\n") + kToLevelSelection + "press " +
                           levelButton(9) + "\nframes 1\n" + shots.at("chosen") + "\nwait 4.9\n";
    for (int i = 0; i < kFrames; ++i) scenario += "frames 1\n" + shots.at(std::to_string(i)) + "\n";
    RunResult r = runHound(scenario, {"--scene", "Menu"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    json chosen = shots["chosen"];
    EXPECT_EQ(chosen["store"]["currentLevel"], 9);
    EXPECT_EQ(chosen["statics"]["Menu"]["LevelSelectionCounter"], 9);
    EXPECT_TRUE(active(chosen, "Canvas/LoadingScreen"));
    const double shownAt = chosen["realTime"].get<double>();

    float last = 0;
    bool between = false;
    json level;
    for (int i = 0; i < kFrames; ++i) {
        json d = shots[std::to_string(i)];
        if (d["scene"] != "Menu") {
            level = d;
            break;
        }
        const float bar = loadingBar(d);
        if (d["realTime"].get<double>() <= shownAt + 5.0) {
            EXPECT_FLOAT_EQ(bar, 0.0f) << d["realTime"];
        }
        EXPECT_GE(bar, last) << d["realTime"];
        between = between || (bar > 0 && bar < 1);
        last = bar;
    }
    EXPECT_TRUE(between) << "the bar never showed the load under way";
    ASSERT_FALSE(level.is_null()) << "the gameplay scene never came";
    // The level's own first frame has run by the last snapshot.
    level = shots[std::to_string(kFrames - 1)];
    EXPECT_EQ(level["scene"], "DogLevelsALL");
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(active(level, "Levels/Level " + std::to_string(n)), n == 9) << n;
    EXPECT_THAT(events(level), ElementsAre("GameLauched_MenuOnce", "Level_Started_9"));
}

TEST(MenuLevelSelected, the_level_opens_at_the_volume_of_the_sound_switch) {
    struct Case {
        const char* press;  // the main panel's sound button
        float volume;       // in the level
        bool issound;
    };
    for (Case c : {Case{"SoundOn", 0.21f, false}, Case{"SoundOff", 0.0f, true}}) {
        json d = run(std::string("frames 1\npress Canvas/MainPanel/") + c.press + "\nframes 1\n" + kToLevelSelection +
                     "press " + levelButton(1) + "\nwait 5.2\nframes 8");
        EXPECT_EQ(d["scene"], "DogLevelsALL") << c.press;
        EXPECT_FLOAT_EQ(d["masterVolume"].get<float>(), c.volume) << c.press;
        EXPECT_EQ(d["statics"]["Menu"]["issound"], c.issound) << c.press;
    }
}

TEST(MenuReturn, back_from_a_paused_level_the_menu_runs_at_speed_muted_with_no_second_launch_event) {
    json d = run("frames 1\npress Canvas/MainPanel/SoundOff\nframes 1\n" + std::string(kToLevelSelection) + "press " +
                 levelButton(1) + "\nwait 5.2\nframes 8\ncall HUD:GraphicsControls.PauseOnClick\nframes 2\n"
                 "call HUD:GraphicsControls.MenuBtnOnClick\nwait 0.5\nframes 2");
    EXPECT_EQ(d["scene"], "Menu");
    EXPECT_THAT(panelsShown(d), ElementsAre(0));
    EXPECT_FLOAT_EQ(d["timeScale"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(d["masterVolume"].get<float>(), 0.0f);
    EXPECT_EQ(d["statics"]["Menu"]["issound"], true);
    EXPECT_THAT(events(d), ElementsAre("GameLauched_MenuOnce", "Level_Started_1"));
}

// --- panels, links and the exit dialog -----------------------------------------------------

TEST(MenuPanels, each_button_shows_and_hides_its_panels) {
    struct Case {
        std::vector<std::string> presses;  // button paths under Canvas/, in order
        std::vector<int> shown;            // the panels that show afterwards
    };
    const std::vector<Case> cases = {
        {{"MainPanel/Play"}, {3}},
        {{"MainPanel/Play", "DogSelection/Back"}, {0}},
        {{"MainPanel/Shop"}, {7}},
        {{"MainPanel/Shop", "Shop/Box/Back"}, {0}},
        {{"MainPanel/Shop", "Shop/Box/ChooseDog"}, {3}},
        {{"MainPanel/Play", "DogSelection/Next"}, {4}},
        {{"MainPanel/Play", "DogSelection/Next", "LevelSelection/Back"}, {3}},
        {{"MainPanel/Settings"}, {0, 2}},
        {{"MainPanel/Settings", "SettingsPanel/Box/Close"}, {0}},
        {{"MainPanel/Social"}, {0, 1}},
        {{"MainPanel/Social", "SocialPanel/Box/Close"}, {0}},
        {{"MainPanel/Exit"}, {0, 6}},
        {{"MainPanel/Exit", "ExitDialog/Box/No"}, {0}},
    };
    for (const Case& c : cases) {
        std::string scenario = "frames 1\n";
        std::string label;
        for (const std::string& p : c.presses) {
            scenario += "press Canvas/" + p + "\nframes 1\n";
            label += p + " ";
        }
        json d = run(scenario);
        EXPECT_THAT(panelsShown(d), ElementsAreArray(c.shown)) << label;
    }
}

TEST(MenuPanels, the_settings_panel_opens_and_closes_its_own_box) {
    struct Case {
        std::vector<std::string> presses;
        bool shown;
    };
    for (const Case& c : {Case{{"About"}, true}, Case{{"About", "AboutPanel/Box/Close"}, false}}) {
        std::string scenario = "frames 1\npress Canvas/MainPanel/Settings\nframes 1\n";
        for (const std::string& p : c.presses) scenario += "press Canvas/SettingsPanel/Box/" + p + "\nframes 1\n";
        json d = run(scenario);
        EXPECT_EQ(active(d, "Canvas/SettingsPanel/Box/AboutPanel"), c.shown) << c.presses.size();
        EXPECT_TRUE(active(d, "Canvas/SettingsPanel"));
    }
}

TEST(MenuLinks, each_link_opens_its_page) {
    json d = run("frames 1\npress Canvas/MainPanel/Social\nframes 1\n"
                 "press Canvas/SocialPanel/Box/MoreGames\nframes 1\npress Canvas/SocialPanel/Box/FollowUs\nframes 1\n"
                 "press Canvas/SocialPanel/Box/PrivacyPolicy\nframes 1\npress Canvas/SocialPanel/Box/RateUs\nframes 1");
    EXPECT_THAT(d["links"].get<std::vector<std::string>>(),
                ElementsAre("https://hound.example/games", "https://hound.example/social",
                            "https://hound.example/privacy", "https://hound.example/store/hound"));
}

TEST(MenuExit, the_dialog_brings_the_rectangle_banner_half_a_second_later_and_yes_quits) {
    Snapshots shots;
    RunResult r = runHound("frames 1\npress Canvas/MainPanel/Exit\nframes 1\n" + shots.at("open") + "\nwait 0.6\n" +
                               shots.at("banner") + "\npress Canvas/ExitDialog/Box/No\nframes 1\n" + shots.at("no") +
                               "\npress Canvas/MainPanel/Exit\nframes 1\npress Canvas/ExitDialog/Box/Yes\nframes 1\n"
                               "frames 100",
                           {"--scene", "Menu"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto calls = [](const json& d) {
        std::vector<std::string> out;
        for (const json& c : d["ads"]) out.push_back(c["call"]);
        return out;
    };
    const std::size_t atOpen = calls(shots["open"]).size();
    json banner = shots["banner"];
    ASSERT_GT(calls(banner).size(), atOpen);
    const double opened = shots["open"]["realTime"].get<double>();
    EXPECT_GE(banner["ads"][atOpen]["realTime"].get<double>(), opened + 0.49);
    json no = shots["no"];
    EXPECT_EQ(calls(no).back(), "banner.hide");
    EXPECT_THAT(panelsShown(no), ElementsAre(0));
    // The game quits at once: the run ends with what the quit left.
    ASSERT_TRUE(r.dump);
    EXPECT_EQ((*r.dump)["quit"], true);
    EXPECT_LT((*r.dump)["frame"].get<int>(), 100);
}

// --- the rewarded video for bones ------------------------------------------------------------

TEST(MenuRewardedVideo, offline_the_messages_stand_two_seconds_and_the_dog_selection_returns_only_for_a_nonzero_i) {
    struct Case {
        std::string button;  // the video button, reached from the main panel
        std::string route;
        bool dogSelectionBack;
    };
    const std::vector<Case> cases = {
        {"DogSelection/FreeBones", "press Canvas/MainPanel/Play\nframes 1\n", true},  // i = 1
        {"Shop/Box/FreeBones", "press Canvas/MainPanel/Shop\nframes 1\n", false},     // i = 0
    };
    for (const Case& c : cases) {
        Snapshots shots;
        RunResult r = runHound("frames 1\n" + c.route + "online false\npress Canvas/" + c.button + "\nframes 1\n" +
                                   shots.at("up") + "\nwait 1.8\n" + shots.at("still") + "\nwait 0.3\n" +
                                   shots.at("after"),
                               {"--scene", "Menu"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const char* moment : {"up", "still"}) {
            json d = shots[moment];
            EXPECT_THAT(messagesShown(d), ElementsAre(true, true, true)) << c.button << " " << moment;
            EXPECT_FALSE(active(d, "Canvas/DogSelection")) << c.button << " " << moment;
        }
        json after = shots["after"];
        EXPECT_THAT(messagesShown(after), ElementsAre(false, false, false)) << c.button;
        EXPECT_EQ(active(after, "Canvas/DogSelection"), c.dogSelectionBack) << c.button;
        // Nothing was asked of the ad client for a video.
        for (const json& call : after["ads"])
            EXPECT_NE(call["call"].get<std::string>().rfind("rewarded.", 0), 0u) << c.button;
    }
}

TEST(MenuRewardedVideo, online_the_video_is_asked_for_and_no_message_shows) {
    json d = run("frames 1\npress Canvas/MainPanel/Play\nframes 1\npress Canvas/DogSelection/FreeBones\nframes 2");
    EXPECT_THAT(messagesShown(d), ElementsAre(false, false, false));
    EXPECT_TRUE(active(d, "Canvas/DogSelection"));
    bool asked = false;
    for (const json& call : d["ads"]) asked = asked || call["call"].get<std::string>().rfind("rewarded.", 0) == 0;
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace hound::test
