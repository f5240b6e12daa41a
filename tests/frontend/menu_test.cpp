// The main menu of the real menu scene, played headless through the runner: the
// panels the player sees, the level locks, the road into a level and back, the
// sound switch, the links and the rewarded video for bones.
#include <algorithm>
#include <optional>

#include "MenuTest.h"

namespace hound::test {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Object names under "Canvas/". Their order is the order of the flags messagesShown returns.
const std::vector<std::string> kVideoMessages = {"VideoNotAvailable", "VideoNotAvailable2", "VideoNotAvailable3"};

std::vector<bool> messagesShown(const json& dump) {
    std::vector<bool> out;
    for (const std::string& m : kVideoMessages) out.push_back(active(dump, "Canvas/" + m));
    return out;
}

float loadingBar(const json& dump) {
    return object(dump, "Canvas/LoadingScreen/Bar/Fill")["components"]["Image"]["fillAmount"].get<float>();
}

// --- the first frame -----------------------------------------------------------------------

TEST(MenuFirstFrame, shows_the_main_panel_alone_at_normal_speed_and_sends_the_launch_event) {
    // The static is set to true beforehand so that the false checked further down can only come
    // from the menu itself.
    json d = runMenu("setstatic GraphicsControls.isNotRestarted true\nframes 2");
    // ElementsAre allows nothing besides what it lists, so panel 0 shows and no other panel does.
    EXPECT_THAT(panelsShown(d), ElementsAre(0));
    EXPECT_THAT(messagesShown(d), ElementsAre(false, false, false));
    EXPECT_FALSE(active(d, "Canvas/SettingsPanel/Box/AboutPanel"));
    EXPECT_FLOAT_EQ(d["timeScale"].get<float>(), 1.0f);
    // The event name is compared letter for letter, in the spelling the game sends.
    EXPECT_THAT(events(d), ElementsAre("GameLauched_MenuOnce"));
    EXPECT_EQ(d["statics"]["Menu"]["gameNotLauched"], true);
    EXPECT_EQ(d["statics"]["Menu"]["instance"], "MenuManager:Menu");
    // The next level start counts as a start.
    EXPECT_EQ(d["statics"]["GraphicsControls"]["isNotRestarted"], false);
    // A fresh install has level 1 open and owns the first dog, which stands on
    // show; the first dog is saved at once.
    EXPECT_EQ(d["store"]["levelIndex"], 1);
    EXPECT_EQ(d["store"]["Dogs1"], 1);
    // "unsaved" lists the keys not yet written out, so a key that is in the store but not in this
    // list has been saved.
    EXPECT_THAT(d["unsaved"].get<std::vector<std::string>>(), Not(Contains("Dogs1")));
    EXPECT_THAT(dogsOnShow(d), ElementsAre(0));
    EXPECT_THAT(balances(d), Each(std::string("0")));
}

TEST(MenuFirstFrame, the_volume_and_the_sound_switch_show_how_the_sound_stands) {
    for (bool off : {false, true}) {
        // The static `issound` is true when the sound is off: setting it to true must give volume
        // 0 and the "Off" face.
        json d = runMenu(std::string("setstatic Menu.issound ") + (off ? "true" : "false") + "\nframes 2");
        EXPECT_FLOAT_EQ(d["masterVolume"].get<float>(), off ? 0.0f : 1.0f) << off;
        EXPECT_EQ(active(d, "Canvas/MainPanel/Sound/On"), !off) << off;
        EXPECT_EQ(active(d, "Canvas/MainPanel/Sound/Off"), off) << off;
    }
}

TEST(MenuFirstFrame, an_ad_controller_is_there_from_the_first_frame) {
    json d = runMenu("frames 1");
    EXPECT_EQ(d["statics"]["GoogleAdMobControllerM"]["Instance"], "AdsManager:GoogleAdMobControllerM");
}

// --- the sound switch ----------------------------------------------------------------------

TEST(MenuSound, each_press_of_the_switch_turns_the_sound_the_other_way_and_shows_it) {
    struct Case {
        std::string presses;
        bool off;
    };
    // The sound starts on, so an odd number of presses ends muted and an even number ends with
    // sound.
    const Case cases[] = {{kSoundOff, true}, {kSoundOff + kSoundOn, false}, {kSoundOff + kSoundOn + kSoundOff, true}};
    for (const Case& c : cases) {
        json d = runMenu("frames 1\n" + c.presses);
        // `issound` holds true for muted, which is why it is compared with `off` and not with its
        // opposite.
        EXPECT_EQ(d["statics"]["Menu"]["issound"], c.off) << c.presses;
        EXPECT_FLOAT_EQ(d["masterVolume"].get<float>(), c.off ? 0.0f : 1.0f) << c.presses;
        EXPECT_EQ(active(d, "Canvas/MainPanel/Sound/On"), !c.off) << c.presses;
        EXPECT_EQ(active(d, "Canvas/MainPanel/Sound/Off"), c.off) << c.presses;
    }
}

TEST(MenuSound, the_settings_panel_has_the_same_one_switch_showing_how_the_sound_stands) {
    struct Case {
        bool offBefore;    // the switch as the menu starts
        bool press;        // the settings panel's switch, once
        bool off;
    };
    // All four combinations: the sound ends off exactly when one of the two, the start or the
    // press, turned it off. Off at the start and pressed once, it is on again.
    for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, false}}) {
        std::string scenario = std::string("setstatic Menu.issound ") + (c.offBefore ? "true" : "false") +
                               "\nframes 1\npress Canvas/MainPanel/Settings\nframes 1\n";
        // The switch shows one face at a time: the press goes to the one that shows.
        if (c.press) scenario += std::string("press Canvas/SettingsPanel/Box/Sound/") + (c.offBefore ? "Off" : "On") +
                                 "\nframes 1";
        json d = runMenu(scenario);
        // Names the case in a failure message, such as "off pressed" for a muted start with one
        // press.
        const std::string label = std::string(c.offBefore ? "off" : "on") + (c.press ? " pressed" : "");
        EXPECT_FLOAT_EQ(d["masterVolume"].get<float>(), c.off ? 0.0f : 1.0f) << label;
        EXPECT_EQ(active(d, "Canvas/SettingsPanel/Box/Sound/On"), !c.off) << label;
        EXPECT_EQ(active(d, "Canvas/SettingsPanel/Box/Sound/Off"), c.off) << label;
        // The main panel's switch, under the dialog, says the same.
        EXPECT_EQ(active(d, "Canvas/MainPanel/Sound/Off"), c.off) << label;
    }
}

// --- the level locks -----------------------------------------------------------------------

TEST(MenuLevelLocks, show_the_unlocked_levels_and_mark_the_newest) {
    struct Case {
        int saved;     // "levelIndex" before the menu starts; 0: a fresh install
        int unlocked;  // levels 1..unlocked open
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{4, 4}, Case{15, 15}}) {
        // For 0 no store line is written at all, so the menu finds no saved level, as on a fresh
        // install. That differs from a stored 0, which would be a value out of range.
        json d = runMenu((c.saved ? "store levelIndex " + std::to_string(c.saved) + "\n" : std::string()) + "frames 2");
        for (int n = 1; n <= 15; ++n) {
            const std::string entry = "Canvas/LevelSelection/Grid/Level " + std::to_string(n);
            // The main panel is the one showing here, so the check reads each lock's own switch,
            // activeSelf, which does not depend on whether the level selection is open. With 4
            // unlocked, locks 5 to 15 are on and only level 4 carries the "New" mark.
            EXPECT_EQ(object(d, entry + "/Lock")["activeSelf"], n > c.unlocked) << c.saved << " level " << n;
            EXPECT_EQ(object(d, entry + "/New")["activeSelf"], n == c.unlocked) << c.saved << " level " << n;
        }
        // On a fresh install this also shows that the menu writes the 1 itself.
        EXPECT_EQ(d["store"]["levelIndex"], c.unlocked) << c.saved;
    }
}

TEST(MenuLevelLocks, a_saved_value_beyond_its_range_is_read_as_the_nearest_with_one_warning_on_stderr) {
    struct Case {
        const char* stored;
        const char* warning;
        int unlocked;         // levels 1..unlocked open
        const char* balance;  // as the menu shows it
    };
    for (Case c : {Case{"store levelIndex 99", "\"levelIndex\" is 99, outside 1 to 15: read as 15", 15, "0"},
                   Case{"store levelIndex -3", "\"levelIndex\" is -3, outside 1 to 15: read as 1", 1, "0"},
                   Case{"store Coins -40", "\"Coins\" is -40, outside 0 to 2147483647: read as 0", 1, "0"}}) {
        RunResult r = runHound(std::string(c.stored) + "\nframes 2\ndump\n", {"--scene", "Menu"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The whole of stderr is compared, so a second warning, or one for another key, fails the
        // test too.
        EXPECT_EQ(r.err, std::string("warning: saved ") + c.warning + "\n");
        // After -3 is read as 1, levels 2 to 15 are locked; after 99 is read as 15, none is. The
        // bad coin balance leaves the levels as on a fresh install.
        for (int n = 1; n <= 15; ++n) {
            const std::string entry = "Canvas/LevelSelection/Grid/Level " + std::to_string(n);
            EXPECT_EQ(object(*r.dump, entry + "/Lock")["activeSelf"], n > c.unlocked) << c.stored << " level " << n;
        }
        EXPECT_THAT(balances(*r.dump), ::testing::Each(std::string(c.balance))) << c.stored;
    }
}

TEST(MenuLevelLocks, a_touch_on_a_locked_level_lands_on_its_lock_and_starts_nothing) {
    struct Case {
        int unlocked;  // "levelIndex"
        int level;     // the level touched
        bool loads;
    };
    for (Case c : {Case{1, 1, true}, Case{1, 2, false}, Case{5, 5, true}, Case{5, 6, false}, Case{5, 15, false},
                   Case{15, 15, true}}) {
        // The grid of five columns stands round (640, 350) px on the 1280 x 720 screen,
        // 190 px from column to column and 150 px from row to row.
        const int col = (c.level - 1) % 5, row = (c.level - 1) / 5;
        // Level 6 has column 0 and row 1, so it is touched at "260 350"; level 15 has column 4 and
        // row 2, at "1020 200". The y value falls from row to row because it is counted from the
        // bottom of the screen.
        const std::string at = std::to_string(640 + (col - 2) * 190) + " " + std::to_string(500 - row * 150);
        // A touch goes to a place on the screen and not to a named button, so it reaches whatever
        // lies on top there. That is what lets the lock catch it.
        json d = runMenu("store levelIndex " + std::to_string(c.unlocked) + "\nframes 1\n" + kToLevelSelection +
                         "touch 1 down " + at + "\nframes 1\ntouch 1 up " + at + "\nframes 2");
        EXPECT_EQ(active(d, "Canvas/LoadingScreen"), c.loads) << c.unlocked << " " << c.level;
        // A touch that hits the lock must leave no trace: the counter stays 0 and no
        // "currentLevel" is stored.
        EXPECT_EQ(d["statics"]["Menu"]["LevelSelectionCounter"], c.loads ? c.level : 0) << c.unlocked << " " << c.level;
        EXPECT_EQ(d["store"].contains("currentLevel"), c.loads) << c.unlocked << " " << c.level;
    }
}

// --- from a level button into the level ----------------------------------------------------

TEST(MenuLevelSelected, stands_five_real_seconds_then_follows_the_load_into_the_chosen_level) {
    Snapshots shots;
    constexpr int kFrames = 12;  // frame by frame from 4.9 s after the choice until well into the level
    // The "chosen" dump is taken before the wait, so its realTime marks the start of the five
    // seconds. The frame-by-frame dumps then begin just short of their end and catch the bar while
    // it still stands at 0.
    std::string scenario = "store levelIndex 9\nframes 1\n" + kToLevelSelection + "press " +
                           levelButton(9) + "\nframes 1\n" + shots.at("chosen") + "\nwait 4.9\n";
    for (int i = 0; i < kFrames; ++i) scenario += "frames 1\n" + shots.at(std::to_string(i)) + "\n";
    RunResult r = runHound(scenario, {"--scene", "Menu"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    json chosen = shots["chosen"];
    EXPECT_EQ(chosen["store"]["currentLevel"], 9);
    EXPECT_EQ(chosen["statics"]["Menu"]["LevelSelectionCounter"], 9);
    EXPECT_TRUE(active(chosen, "Canvas/LoadingScreen"));
    // Real time is the clock the five seconds are measured on, so the limit below is worked out
    // from this dump and not from a frame count.
    const double shownAt = chosen["realTime"].get<double>();

    float last = 0;
    bool between = false;
    // Stays null until a dump comes from another scene than the menu, which is how the assertion
    // after the loop knows whether the level was reached.
    json level;
    for (int i = 0; i < kFrames; ++i) {
        json d = shots[std::to_string(i)];
        if (d["scene"] != "Menu") {
            level = d;
            break;
        }
        const float bar = loadingBar(d);
        // Within five seconds of the choice the bar must not have moved. After that it may only
        // grow or stand still.
        if (d["realTime"].get<double>() <= shownAt + 5.0) {
            EXPECT_FLOAT_EQ(bar, 0.0f) << d["realTime"];
        }
        EXPECT_GE(bar, last) << d["realTime"];
        // Set once any dump shows the bar partly filled. A load that jumped straight from 0 to 1
        // would leave it false.
        between = between || (bar > 0 && bar < 1);
        last = bar;
    }
    EXPECT_TRUE(between) << "the bar never showed the load under way";
    ASSERT_FALSE(level.is_null()) << "the gameplay scene never came";
    // The level's own first frame has run by the last snapshot.
    level = shots[std::to_string(kFrames - 1)];
    EXPECT_EQ(level["scene"], "DogLevelsALL");
    // Exactly one of the fifteen levels may be active, the chosen one.
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(active(level, "Levels/Level " + std::to_string(n)), n == 9) << n;
    // The full list in order: the launch event was sent once by the menu, and the level start once
    // by the level, with the number of the chosen level.
    EXPECT_THAT(events(level), ElementsAre("GameLauched_MenuOnce", "Level_Started_9"));
}

TEST(MenuLevelSelected, the_level_opens_at_the_volume_of_the_sound_switch) {
    struct Case {
        std::string presses;  // on the main panel's sound switch
        float volume;         // in the level
        bool issound;
    };
    // With sound on, the level plays at 0.21 and not at the menu's 1.0, and muted it stays at 0.
    // Two presses end where no press does.
    const Case cases[] = {{"", 0.21f, false}, {kSoundOff, 0.0f, true}, {kSoundOff + kSoundOn, 0.21f, false}};
    for (const Case& c : cases) {
        json d = runMenu("frames 1\n" + c.presses + kToLevelSelection + intoLevel(1));
        EXPECT_EQ(d["scene"], "DogLevelsALL") << c.presses;
        EXPECT_FLOAT_EQ(d["masterVolume"].get<float>(), c.volume) << c.presses;
        EXPECT_EQ(d["statics"]["Menu"]["issound"], c.issound) << c.presses;
    }
}

TEST(MenuReturn, back_from_a_paused_level_the_menu_runs_at_speed_muted_with_no_second_launch_event) {
    // The level is left while paused, so the menu must set the time scale back to 1 itself. The
    // sound was switched off before the level, and the muted state has to live through both scene
    // changes.
    json d = runMenu("frames 1\n" + kSoundOff + kToLevelSelection + intoLevel(1) +
                     "call HUD:GraphicsControls.PauseOnClick\nframes 2\n"
                     "call HUD:GraphicsControls.MenuBtnOnClick\nwait 0.5\nframes 2");
    EXPECT_EQ(d["scene"], "Menu");
    EXPECT_THAT(panelsShown(d), ElementsAre(0));
    EXPECT_FLOAT_EQ(d["timeScale"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(d["masterVolume"].get<float>(), 0.0f);
    EXPECT_EQ(d["statics"]["Menu"]["issound"], true);
    EXPECT_TRUE(active(d, "Canvas/MainPanel/Sound/Off"));
    EXPECT_FALSE(active(d, "Canvas/MainPanel/Sound/On"));
    // The list is exact, so a second "GameLauched_MenuOnce" on the way back would fail here.
    EXPECT_THAT(events(d), ElementsAre("GameLauched_MenuOnce", "Level_Started_1"));
    // The ad controller of the first menu serves on; the copy the menu brought again is gone.
    EXPECT_EQ(d["statics"]["GoogleAdMobControllerM"]["Instance"], "AdsManager:GoogleAdMobControllerM");
    int controllers = 0;
    // contains() gives a bool that adds 0 or 1, so this counts the objects in the scene that carry
    // the component.
    for (const json& o : d["objects"]) controllers += o["components"].contains("GoogleAdMobControllerM");
    EXPECT_EQ(controllers, 1);
}

// --- panels, links and the exit dialog -----------------------------------------------------

TEST(MenuPanels, each_button_shows_and_hides_its_panels) {
    struct Case {
        std::vector<std::string> presses;  // button paths under Canvas/, in order
        std::vector<int> shown;            // the panels that show afterwards
    };
    // Play, Shop and the level selection replace the main panel, so one number shows. Settings,
    // Social and Exit open over it, so 0 stays in the list beside their own: 2, 1 and 6.
    const std::vector<Case> cases = {
        {{"MainPanel/Play"}, {3}},
        {{"MainPanel/Play", "DogSelection/Back"}, {0}},
        {{"MainPanel/Shop"}, {7}},
        {{"MainPanel/Shop", "Shop/Box/Back"}, {0}},
        {{"MainPanel/Shop", "Shop/Box/ChooseDog"}, {3}},
        {{"MainPanel/Play", "DogSelection/Offer/Next/Button"}, {4}},
        {{"MainPanel/Play", "DogSelection/Offer/Next/Button", "LevelSelection/Back"}, {3}},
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
            // The frame after each press lets the panels change before the next button, which may
            // only just have come up, is pressed.
            scenario += "press Canvas/" + p + "\nframes 1\n";
            label += p + " ";
        }
        json d = runMenu(scenario);
        EXPECT_THAT(panelsShown(d), ElementsAreArray(c.shown)) << label;
    }
}

TEST(MenuPanels, the_settings_panel_opens_and_closes_its_own_box) {
    struct Case {
        std::vector<std::string> presses;
        bool shown;
    };
    for (const Case& c : {Case{{"About"}, true}, Case{{"About", "AboutPanel/Box/Close"}, false}}) {
        // The settings panel has to be opened first, because the buttons in the cases live inside
        // its box.
        std::string scenario = "frames 1\npress Canvas/MainPanel/Settings\nframes 1\n";
        for (const std::string& p : c.presses) scenario += "press Canvas/SettingsPanel/Box/" + p + "\nframes 1\n";
        json d = runMenu(scenario);
        EXPECT_EQ(active(d, "Canvas/SettingsPanel/Box/AboutPanel"), c.shown) << c.presses.size();
        // Closing the About box must not take the settings panel down with it.
        EXPECT_TRUE(active(d, "Canvas/SettingsPanel"));
    }
}

// The two arrays go together by index: "MoreGames" opens moreGamesUrl, "FollowUs" opens socialUrl,
// and so on. A change of order in one needs the same change in the other, since the links are
// compared in order.
const char* const kLinkButtons[] = {"MoreGames", "FollowUs", "PrivacyPolicy", "RateUs"};
const char* const kLinkFields[] = {"moreGamesUrl", "socialUrl", "privacyPolicyUrl", "storePageUrl"};

// Presses all four link buttons in the order of kLinkButtons, so a dump's "links" lists what was
// opened in that same order.
std::string pressLinks() {
    std::string out = "frames 1\npress Canvas/MainPanel/Social\nframes 1\n";
    for (const char* b : kLinkButtons) out += std::string("press Canvas/SocialPanel/Box/") + b + "\nframes 1\n";
    return out;
}

TEST(MenuLinks, each_link_opens_the_page_of_ours_that_the_scene_gives_it) {
    json d = runMenu(pressLinks());
    const json& menu = object(d, "MenuManager")["components"]["Menu"];
    std::vector<std::string> configured;
    // The expected addresses are read from the running Menu component, not written out here, so
    // the scene may change a page without breaking the test as long as it stays on the site.
    for (const char* field : kLinkFields) configured.push_back(menu[field]);
    EXPECT_THAT(d["links"].get<std::vector<std::string>>(), ElementsAreArray(configured));
    for (const std::string& url : configured) EXPECT_THAT(url, ::testing::StartsWith("https://hound.example/"));
}

// Addresses that are not pages of the game's own site, however close they come.
const char* const kForeignAddresses[] = {
    "http://hound.example/privacy",           // not https
    "HTTPS://hound.example/privacy",          // the scheme as we never write it
    "https://hound.example.evil.test/",       // another host that starts like ours
    "https://hound.example@evil.test/",       // our name as the user of another host
    "https://hound.example:8443/privacy",     // another port
    "https://evil.test/?https://hound.example/",
    "https://hound.example/pri vacy",         // a space
    "https://hound.example/\\@evil.test/",    // a backslash
    "javascript:alert(1)",
    "file:///etc/passwd",
    "",
};

TEST(MenuLinks, a_link_changed_at_run_time_opens_only_a_page_of_ours) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The bare host counts as ours, and so does a query that follows the host with no slash
    // between.
    std::vector<Case> cases = {{"https://hound.example", true}, {"https://hound.example/a/b?c=d#e", true},
                               {"https://hound.example?from=menu", true}};
    for (const char* url : kForeignAddresses) cases.push_back({url, false});
    for (const Case& c : cases) {
        // Dumping the address as JSON puts it in quotes and escapes it, so that spaces and
        // backslashes reach the field unchanged.
        json d = runMenu("frames 1\nset MenuManager:Menu.privacyPolicyUrl " + json(c.url).dump() + "\n" + pressLinks());
        const std::vector<std::string> links = d["links"].get<std::vector<std::string>>();
        // Only privacyPolicyUrl is changed, so the other three links open in every case: four in
        // all when the address is accepted, three when it is refused.
        EXPECT_EQ(links.size(), c.opens ? 4u : 3u) << c.url;
        EXPECT_EQ(std::count(links.begin(), links.end(), c.url), c.opens ? 1 : 0) << c.url;
    }
}

TEST(MenuLinks, a_menu_scene_with_a_foreign_link_does_not_load_and_names_the_field) {
    std::ifstream in(std::string(HOUND_SOURCE_DIR) + "/assets/scenes/Menu.json");
    json scene = json::parse(in);
    // Points into `scene`, so a change made through it shows in the next scene.dump(). It stays
    // valid because nothing is added to or removed from the scene afterwards.
    json* menu = nullptr;
    for (json& o : scene["objects"])
        if (o["name"] == "MenuManager")
            for (json& c : o["components"])
                if (c["type"] == "Menu") menu = &c;
    ASSERT_NE(menu, nullptr);
    TempDir dir;
    for (const char* url : kForeignAddresses) {
        (*menu)["socialUrl"] = url;
        // Each round overwrites the same copy in the temporary directory; the scene in the source
        // tree is only read.
        const fs::path file = dir.write("Menu.json", scene.dump());
        RunResult r = runHound("frames 1\n", {"--scene", file.string()});
        // Unlike a link changed at run time, which is merely not opened, a foreign link in the
        // scene file stops the load and ends the run with exit code 1.
        EXPECT_EQ(r.exitCode, 1) << url;
        EXPECT_THAT(r.err, HasSubstr("field \"socialUrl\"")) << url;
        EXPECT_THAT(r.err, HasSubstr("is not an https page of hound.example")) << url;
    }
}

TEST(MenuLevelLocks, a_menu_scene_short_of_a_panel_a_level_or_a_dog_does_not_load_and_names_the_list) {
    // The menu reads these lists by panel, by the saved level and by the dog chosen.
    const std::pair<const char*, const char*> lists[] = {{"MenuComponents", "expected 8 panels, got 7"},
                                                         {"Levels", "expected 15 level entries, got 14"},
                                                         {"LockLevels", "expected 15 level locks, got 14"},
                                                         {"Dogs", "expected 4 dog models, got 3"}};
    TempDir dir;
    for (auto [field, message] : lists) {
        // The scene is read afresh for each list, so that only the list under test is one entry
        // short.
        std::ifstream in(std::string(HOUND_SOURCE_DIR) + "/assets/scenes/Menu.json");
        json scene = json::parse(in);
        for (json& o : scene["objects"])
            if (o["name"] == "MenuManager")
                for (json& c : o["components"])
                    if (c["type"] == "Menu") c[field].erase(c[field].size() - 1);
        const fs::path file = dir.write("Menu.json", scene.dump());
        // Level 15 is saved because it needs the last entry of the level lists, the very one that
        // was removed. The load must fail before the menu gets to read it.
        RunResult r = runHound("store levelIndex 15\nframes 1\n", {"--scene", file.string()});
        EXPECT_EQ(r.exitCode, 1) << field;
        EXPECT_THAT(r.err, HasSubstr(std::string("component \"Menu\" field \"") + field + "\": " + message));
    }
}

TEST(MenuLevelLocks, the_level_arrows_without_a_play_button_to_hide_change_nothing) {
    // The menu scene gives no LevelPlayButton: it may be left empty.
    json d = runMenu("frames 1\ncall MenuManager:Menu.LevelLeftButton\ncall MenuManager:Menu.LevelRightButton\nframes 1");
    // Panel 0 still shows alone, and the run went through both calls without ending in an error.
    EXPECT_EQ(panelsShown(d), std::vector<int>{0});
}

TEST(MenuExit, the_dialog_brings_the_rectangle_banner_half_a_second_later_and_yes_quits) {
    Snapshots shots;
    // The 0.6 s wait takes the "banner" dump just past the half second. The second visit to the
    // dialog ends the game, and the 100 frames after it are there to show that they are not
    // played.
    RunResult r = runHound("frames 1\npress Canvas/MainPanel/Exit\nframes 1\n" + shots.at("open") + "\nwait 0.6\n" +
                               shots.at("banner") + "\npress Canvas/ExitDialog/Box/No\nframes 1\n" + shots.at("no") +
                               "\npress Canvas/MainPanel/Exit\nframes 1\npress Canvas/ExitDialog/Box/Yes\nframes 1\n"
                               "frames 100",
                           {"--scene", "Menu"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The names of the ad calls so far, oldest first. The list only grows during a run, so its
    // length at one dump is the index of the first call made after it.
    auto calls = [](const json& d) {
        std::vector<std::string> out;
        for (const json& c : d["ads"]) out.push_back(c["call"]);
        return out;
    };
    const std::size_t atOpen = calls(shots["open"]).size();
    json banner = shots["banner"];
    // The first call about a banner since the dialog opened is the rectangle's, half a second
    // later (the ad client's start-up goes on beside it with calls of its own).
    std::optional<double> firstBannerCall;
    // Starts at the first call made after the dialog opened and stops at the first one that is
    // both a "banner." call and names the size 300x250. Calls of other kinds in between are passed
    // over.
    for (std::size_t i = atOpen; i < banner["ads"].size() && !firstBannerCall; ++i)
        if (banner["ads"][i]["call"].get<std::string>().starts_with("banner.") &&
            banner["ads"][i]["detail"].get<std::string>().find("300x250") != std::string::npos)
            firstBannerCall = banner["ads"][i]["realTime"].get<double>();
    ASSERT_TRUE(firstBannerCall);
    const double opened = shots["open"]["realTime"].get<double>();
    // The 0.01 s below the half second leaves room for the time between the press and the dump and
    // for rounding.
    EXPECT_GE(*firstBannerCall, opened + 0.49);
    json no = shots["no"];
    // "No" must take the rectangle away again, so hiding it is the last ad call in this dump.
    EXPECT_EQ(calls(no).back(), "banner.hide");
    EXPECT_THAT(panelsShown(no), ElementsAre(0));
    EXPECT_EQ(no["quit"], false);
    // The game quits at once: the run ends with what the quit left.
    ASSERT_TRUE(r.dump);
    EXPECT_EQ((*r.dump)["quit"], true);
    // The closing "frames 100" alone would carry the frame count past 100 if the game had kept
    // running.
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
        // The connection is cut only after the panel is open, right before the video button. The
        // dumps then fall just after the press, about 1.8 s later and about 2.1 s later, on both
        // sides of the two seconds.
        RunResult r = runHound("frames 1\n" + c.route + "online false\npress Canvas/" + c.button + "\nframes 1\n" +
                                   shots.at("up") + "\nwait 1.8\n" + shots.at("still") + "\nwait 0.3\n" +
                                   shots.at("after"),
                               {"--scene", "Menu"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const char* moment : {"up", "still"}) {
            json d = shots[moment];
            EXPECT_THAT(messagesShown(d), ElementsAre(true, true, true)) << c.button << " " << moment;
            // The dog selection stays hidden as long as the messages stand, also in the case that
            // was started from it.
            EXPECT_FALSE(active(d, "Canvas/DogSelection")) << c.button << " " << moment;
        }
        json after = shots["after"];
        EXPECT_THAT(messagesShown(after), ElementsAre(false, false, false)) << c.button;
        // From the dog selection the player gets back to where the button was pressed. From the
        // shop the dog selection was never open, and it must not appear.
        EXPECT_EQ(active(after, "Canvas/DogSelection"), c.dogSelectionBack) << c.button;
        // No video was asked for: the only rewarded call is the start-up's load.
        int rewardedCalls = 0;
        for (const json& call : after["ads"]) {
            const std::string name = call["call"];
            if (!name.starts_with("rewarded.")) continue;
            ++rewardedCalls;
            EXPECT_EQ(name, "rewarded.load") << c.button;
        }
        // The load may or may not have been made by then, so none or one is accepted; the check in
        // the loop already rules out every other rewarded call.
        EXPECT_LE(rewardedCalls, 1) << c.button;
    }
}

TEST(MenuRewardedVideo, online_the_video_is_asked_for_and_no_message_shows) {
    // No "online false" is given here, so the run keeps the connection it starts with, and the dog
    // selection has to stay open after the press.
    json d = runMenu("frames 1\npress Canvas/MainPanel/Play\nframes 1\npress Canvas/DogSelection/FreeBones\nframes 2");
    EXPECT_THAT(messagesShown(d), ElementsAre(false, false, false));
    EXPECT_TRUE(active(d, "Canvas/DogSelection"));
    bool asked = false;
    for (const json& call : d["ads"]) asked = asked || call["call"].get<std::string>().rfind("rewarded.", 0) == 0;
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace hound::test
