// The ads of the real menu scene played headless from a fresh data directory: the consent
// form on the first launch and never again, the privacy entry, the rewarded video for
// bones and what the ad screen shows.
#include "MenuTest.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;

// Keeps the order and the repeats of the dump's ad record, and drops everything but the call
// names.
std::vector<std::string> calls(const json& dump) {
    std::vector<std::string> out;
    for (const json& c : dump["ads"]) out.push_back(c["call"]);
    return out;
}

// The record covers the run so far, not just the last frame: a call made before a wait is still
// found after it. A false answer therefore means the call has not been made up to that dump.
bool asks(const json& dump, const std::string& call) {
    // Held in a local because begin and end must come from the same vector, and each use of
    // calls() builds a new one.
    const std::vector<std::string> made = calls(dump);
    return std::find(made.begin(), made.end(), call) != made.end();
}

TEST(MenuConsent, the_form_is_asked_on_the_first_launch_only_and_the_answer_remembered) {
    // Both launches share this directory. It is the only link between them, so the answer given in
    // the first run can reach the second only by being saved here.
    TempDir data;
    const std::vector<std::string> args = {"--data-dir", data.path().string()};
    Snapshots shots;
    // `consent ask` has to precede the first frames, or the runner refuses it. Each two-second
    // wait gives the ads time to start, so that the missing calls in the snapshots mean something.
    const RunResult first = runHound("consent ask\nframes 3\n" + shots.at("asked") + "\nwait 2\n" + shots.at("waiting") +
                                   "\npress Canvas/ConsentForm/Box/Decline\nwait 2\n" + shots.at("declined"),
                                     {"--scene", "Menu", "--data-dir", data.path().string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(active(shots["asked"], "Canvas/ConsentForm"));
    EXPECT_FALSE(asks(shots["waiting"], "initialize")) << "no ads while the player has not answered";
    EXPECT_FALSE(active(shots["declined"], "Canvas/ConsentForm"));
    EXPECT_FALSE(asks(shots["declined"], "initialize"));
    EXPECT_FALSE(asks(shots["declined"], "rewarded.load"));

    // The next launch remembers; the privacy entry asks again, and agreeing starts the ads.
    json second = runMenu("frames 3\npress Canvas/MainPanel/Settings\nframes 1\ndump " + (data.path() / "before.json").string() +
                              "\npress Canvas/SettingsPanel/Box/Privacy\nframes 2\nconsent accept\nwait 2",
                          args);
    // This dump was taken in the middle of the second run, before the privacy entry was pressed;
    // `second` holds the state at the end of that run.
    std::ifstream in(data.path() / "before.json");
    const json before = json::parse(in);
    EXPECT_FALSE(active(before, "Canvas/ConsentForm")) << "asked once, never again at launch";
    EXPECT_TRUE(asks(second, "consent.privacyOptions"));
    EXPECT_TRUE(asks(second, "initialize"));
    EXPECT_TRUE(asks(second, "rewarded.load"));
}

// The refusal is given before the first frame. The press must then open the message panel without
// any attempt to show a video.
TEST(MenuConsent, with_consent_declined_the_bones_video_shows_the_no_video_messages) {
    json d = runMenu("consent decline\nframes 1\nwait 2\n" + kPlay + "press Canvas/DogSelection/FreeBones\nframes 1");
    EXPECT_TRUE(active(d, "Canvas/VideoNotAvailable"));
    EXPECT_FALSE(asks(d, "rewarded.show"));
}

// The snapshots bracket the five-second countdown: at about 4.9 s nothing is paid, and 0.2 s
// later, past 5 s, the fifty bones are there. The long wait after closing would reveal a second
// payment.
TEST(MenuRewardedVideo, the_video_pays_fifty_bones_once_and_saves_them_at_once) {
    Snapshots shots;
    RunResult r = runHound("frames 1\nwait 2\n" + kPlay + "press Canvas/DogSelection/FreeBones\nframes 1\n" +
                               shots.at("showing") + "\nwait 4.9\n" + shots.at("early") + "\nwait 0.2\n" +
                               shots.at("paid") + "\nads close\nwait 8\n" + shots.at("later"),
                           {"--scene", "Menu"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(active(shots["showing"], "AdsManager/Ad Screen/FullScreen"));
    EXPECT_EQ(textOf(shots["showing"], "AdsManager/Ad Screen/FullScreen/Countdown"), "Reward in 5 s");
    // In a fresh data directory the key may not exist yet, so its absence counts as 0.
    EXPECT_EQ(shots["early"]["store"].value("Coins", 0), 0);
    // Indexing the snapshots reads and parses the file anew each time, so the result is kept for
    // the checks that follow.
    const json paid = shots["paid"];
    EXPECT_EQ(paid["store"]["Coins"], 50);
    // The balance alone could be a change still waiting to be written; its absence from the
    // unsaved list shows that it was stored.
    EXPECT_THAT(paid["unsaved"], ::testing::Not(::testing::Contains("Coins"))) << "saved at once";
    EXPECT_EQ(textOf(paid, "AdsManager/Ad Screen/FullScreen/Countdown"), "Reward granted");
    EXPECT_THAT(balances(paid), ElementsAre("50", "50", "50", "50"));
    const json later = shots["later"];
    EXPECT_EQ(later["store"]["Coins"], 50);
    EXPECT_FALSE(active(later, "AdsManager/Ad Screen/FullScreen"));
}

TEST(MenuAds, the_exit_dialogs_rectangle_banner_shows_at_its_place_with_a_promotion) {
    json d = runMenu("frames 1\nwait 2\npress Canvas/MainPanel/Exit\nwait 1");
    EXPECT_TRUE(active(d, "AdsManager/Ad Screen/Rectangle"));
    // The reference points into `d`, which therefore has to be a named value that outlives it.
    const json& rect = object(d, "AdsManager/Ad Screen/Rectangle")["components"]["RectTransform"];
    EXPECT_EQ(rect["sizeDelta"], json::array({300, 250}));
    EXPECT_EQ(rect["anchorMin"], json::array({0, 1})) << "top-left, beside the dialog";
    EXPECT_FALSE(active(d, "AdsManager/Ad Screen/Banner")) << "the standard banner loaded hidden";
}

TEST(MenuRunner, ads_and_consent_commands_are_checked) {
    struct Case {
        const char* scenario;
        const char* error;
    };
    // Two cases are refused for their arguments alone, before any frame. The others are well
    // formed but come at the wrong moment: nothing is open to close or to answer, or the frames
    // have already begun.
    for (Case c : {Case{"frames 1\nads close", "ads close: no full-screen ad shows"},
                   Case{"ads maybe", "usage: ads fill|nofill|error [LATENCY_SECONDS] | ads close"},
                   Case{"ads fill -1", "the latency must not be negative"},
                   Case{"frames 1\nconsent accept", "consent: no consent form shows"},
                   Case{"frames 1\nconsent ask", "consent ask: only before the first frames"}}) {
        // runMenu would not do here, as it expects exit code 0 and throws when there is no dump.
        RunResult r = runHound(c.scenario, {"--scene", "Menu"});
        EXPECT_EQ(r.exitCode, 2) << c.scenario;
        EXPECT_THAT(r.err, ::testing::HasSubstr(c.error)) << c.scenario;
    }
}

}  // namespace
}  // namespace hound::test
