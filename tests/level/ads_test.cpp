// The ad controller as the level uses it: one controller for the run, banner and
// interstitial requests over the ad client, the rewarded extras of the end panels
// and the reward dispatch.
#include "LevelTest.h"

#include "engine/ui/Button.h"

namespace hound::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests act through HUD buttons or straight on the controller, then read the results back from
// the ad client's call record, the saved coins, the log and the panels. Controller state such as
// the GraphicsControls flags decides what the next reward pays.
class Ads : public LevelTest {
protected:
    GoogleAdMobControllerM& ads() { return *GoogleAdMobControllerM::Instance; }
    // Names the calls recorded from index `from` on. A test takes adCalls().size() before it acts
    // and passes that here, so start-up calls stay out of the comparison; an index equal to the
    // size gives an empty list.
    std::vector<std::string> callsSince(std::size_t from) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < adCalls().size(); ++i) out.push_back(adCalls()[i].call);
        return out;
    }
    // Counts over the roots of all loaded scenes, not just the active one, so a second controller
    // object is found wherever it lives.
    int roots(const std::string& name) {
        int n = 0;
        for (Scene* s : engine().world.loadedScenes())
            for (GameObject* r : s->roots())
                if (r->name() == name) ++n;
        return n;
    }
    // The level alone, its controller at its first frame: no consent asked yet, no ad loaded.
    void playWithoutTheMenu() {
        engine().store().set(prefs::kCurrentLevel, 1);
        loadOrFail("Level");
        publishDog();
        frames(1);
        // The controller's first frame, run just above, switches the log off. Switching it on has
        // to come after that frame, or the tests would find no lines.
        engine().log.setEnabled(true);
    }
    void press(const std::string& path) { component<Button>(path).press(); }
    // The level cleared with half an energy bar: a = 175.
    void clearWithHalfEnergy() {
        energy().setFillAmount(0.5f);
        hud().ClearedOnClick();
    }
    // The player watches the video that shows to its end, then closes it.
    void watchAndClose() {
        // The full watch time has to pass before the close, since a video closed earlier grants
        // nothing. The expectation on the close also fails the test if no video was showing.
        wait(kRewardedWatchSeconds);
        EXPECT_TRUE(adClient().closeFullScreen());
        // A granted reward is handed over by the frame's pump on the main thread, so its effects
        // can be checked only after a further frame.
        frames(1);
    }
};

TEST_F(Ads, the_first_controller_serves_the_run_and_a_later_scenes_copy_goes) {
    play(1);
    GoogleAdMobControllerM* first = &ads();
    // Restarting loads the level again, which brings another AdsManager with it. The frames after
    // it let the surplus copy go before the roots are counted.
    hud().RestartBtnOnClick();
    frames(3);
    EXPECT_EQ(GoogleAdMobControllerM::Instance.get(), first);
    EXPECT_EQ(roots("AdsManager"), 1);
    loadOrFail("Menu");
    frames(1);
    EXPECT_EQ(GoogleAdMobControllerM::Instance.get(), first);
    const std::vector<std::string> since = adCallNames();
    EXPECT_EQ(std::count(since.begin(), since.end(), "consent.update"), 0) << "the copies never ask for consent again";

    // It still has the banner of its start-up: showing it shows the same one.
    const std::size_t before = adCalls().size();
    ads().ShowBanner();
    EXPECT_THAT(callsSince(before), ElementsAre("banner.show"));
}

TEST_F(Ads, the_controller_asks_consent_starts_the_client_and_loads_one_ad_of_each_kind) {
    loadOrFail("Menu");
    frames(1);
    EXPECT_FALSE(engine().log.enabled()) << "its first frame switches the log off for the run";
    wait(kAdsReadySeconds);
    EXPECT_TRUE(GoogleAdMobControllerM::pluginInitialized);
    // The order matters: consent is settled before the client is initialized, and ads are
    // requested only after that. Each of the two banners is hidden right after its load, so
    // neither appears until it is asked for.
    EXPECT_THAT(adCallNames(), ElementsAre("consent.update", "consent.form", "consent.canRequestAds", "initialize",
                                           "banner.create", "banner.load", "banner.hide", "banner.create",
                                           "banner.load", "banner.hide", "interstitial.load", "rewarded.load"));
    // Indexes 4 and 10 count into the twelve calls listed above: 4 is the first banner.create, 10
    // the interstitial.load. A call added or removed before them shifts both.
    EXPECT_EQ(adCalls()[4].detail, "banner 320x50 top");
    EXPECT_EQ(adCalls()[10].detail, "interstitial");
    std::vector<std::string> loaded;
    for (const LoadedAd& ad : adClient().loadedAds()) loaded.push_back(std::string(toString(ad.format)));
    EXPECT_THAT(loaded, ElementsAre("banner", "banner", "interstitial", "rewarded"));
}

TEST_F(Ads, with_consent_declined_the_client_never_starts_and_no_ad_is_asked_for) {
    // The answer has to be stored before play(1), because the controller asks for consent as it
    // starts up.
    adClient().setStoredConsent(ConsentAnswer::Declined);
    play(1);
    EXPECT_FALSE(GoogleAdMobControllerM::pluginInitialized);
    EXPECT_FALSE(GoogleAdMobControllerM::CanRequestAds());
    hud().FailedOnClick();
    press("HUD/Failed/Continue");
    wait(2.5);
    EXPECT_FALSE(active("HUD/AdLoading")) << "no level-end ad sequence";
    // Looks for ".load" inside the name, so banner, interstitial and rewarded requests are all
    // caught by one check.
    for (const CallRecord& c : levelAdCalls()) EXPECT_EQ(c.call.find(".load"), std::string::npos) << c.call;
    // This line is written by the Continue button, so it proves that the press was handled and
    // that the missing ad calls are not due to a dead button.
    EXPECT_THAT(engine().log.lines(), Contains("called two x"));
}

TEST_F(Ads, the_rectangle_banner_loads_hidden_at_the_first_request_and_shows_at_the_next) {
    playWithoutTheMenu();
    const std::size_t before = adCalls().size();
    // Must record nothing: a banner.hide from here would come first in the list compared below.
    ads().HideRectBanner();  // nothing to hide yet
    ads().ShowRectBanner();
    EXPECT_THAT(callsSince(before), ElementsAre("banner.create", "banner.load", "banner.hide"));
    // The detail is the ad id, a space, the size and the position. With an empty id it therefore
    // starts with the space.
    EXPECT_EQ(adCalls()[before].detail, " 300x250 top") << "before the start-up the ids are empty";
    ads().ShowRectBanner();
    ads().HideRectBanner();
    // Skips the create, load and hide of the first request. The second request reuses that banner,
    // so only show and hide follow.
    EXPECT_THAT(callsSince(before + 3), ElementsAre("banner.show", "banner.hide"));
}

TEST_F(Ads, a_banner_shown_from_launch_is_not_hidden_after_its_load) {
    playWithoutTheMenu();
    // Has to be set before ShowBanner, which then leaves out the banner.hide that otherwise
    // follows the load.
    ads().ShowBannerFromGameLaunching = true;
    ads().BannerAdPosition = AdPosition::Bottom;
    const std::size_t before = adCalls().size();
    ads().ShowBanner();
    EXPECT_THAT(callsSince(before), ElementsAre("banner.create", "banner.load"));
    EXPECT_EQ(adCalls()[before].detail, " 320x50 bottom");
    // The rectangle's first request brings no second standard banner.
    ads().ShowRectBanner();
    // The rectangle is still hidden after its load, although ShowBannerFromGameLaunching is set:
    // the flag spares only the standard banner.
    EXPECT_THAT(callsSince(before + 2), ElementsAre("banner.create", "banner.load", "banner.hide"));
}

TEST_F(Ads, interstitials_are_withheld_below_the_memory_threshold) {
    struct Case {
        int memoryMB;
        bool shown;
    };
    // The two cases sit on either side of the limit, which is inclusive: 1023 MB withholds the ad
    // and 1024 MB shows it.
    for (Case c : {Case{1023, false}, Case{1024, true}}) {
        restart();
        play(1);
        // Set after the level has started, so the threshold must be checked when the ad is to be
        // shown, not only at start-up.
        engine().system<Platform>().systemMemoryMB = c.memoryMB;
        ads().ShowInterstitialAd();
        EXPECT_EQ(adClient().shownFullScreen().has_value(), c.shown) << c.memoryMB;
    }
}

TEST_F(Ads, a_rewarded_video_with_none_ready_is_only_asked_for_and_grants_nothing) {
    playWithoutTheMenu();
    energy().setFillAmount(0);
    hud().FailedOnClick();
    const std::size_t before = adCalls().size();
    press("HUD/Failed/Continue");
    // Leaves time for the requested video to arrive. It must not open by itself then: the press
    // only asked for a load.
    wait(6);
    EXPECT_THAT(callsSince(before), Contains("rewarded.load"));
    EXPECT_FALSE(adClient().shownFullScreen());
    EXPECT_TRUE(active("HUD/Failed"));
    EXPECT_TRUE(GraphicsControls::iscontinueGame);  // still pending
}

TEST_F(Ads, with_no_fill_or_an_error_nothing_is_granted_and_the_level_goes_on) {
    for (HouseAdAnswer answer : {HouseAdAnswer::NoFill, HouseAdAnswer::Error}) {
        restart();
        // Set after restart() and before play(1), so the start-up requests already get this answer
        // and no video is ready when X2 is pressed.
        adClient().network().answer = answer;
        engine().store().set(prefs::kCoins, 100);
        play(1);
        clearWithHalfEnergy();
        // Read after the level has paid its own bones, so the later comparison isolates what the
        // X2 press adds, which must be nothing.
        const int paid = saved(prefs::kCoins);
        press("HUD/Cleared/X2");
        wait(7);
        EXPECT_FALSE(adClient().shownFullScreen());
        EXPECT_EQ(saved(prefs::kCoins), paid);
        EXPECT_TRUE(active("HUD/Cleared/X2"));
        press("HUD/Cleared/Next");
        frames(3);
        EXPECT_TRUE(active("HUD/PlayScreen")) << "the next level plays";
    }
}

// --- the rewarded extras of the end panels ---------------------------------------------------------

TEST_F(Ads, on_the_cleared_panel_the_video_pays_the_levels_bones_once_more_and_only_once) {
    engine().store().set(prefs::kCoins, 100);
    engine().store().set(prefs::kLevelIndex, 1);
    play(1);
    clearWithHalfEnergy();
    // 100 coins plus the level's 175. The video then adds the same 175 for 450, and the score
    // shows 2 * 175 = 350.
    ASSERT_EQ(saved(prefs::kCoins), 275);
    press("HUD/Cleared/X2");
    ASSERT_TRUE(adClient().shownFullScreen());
    EXPECT_EQ(adClient().shownFullScreen()->format, AdFormat::Rewarded);
    // Stops a tenth of a second short of the reward. watchAndClose() then waits the full time
    // again, so the video runs well past the mark and must still pay only once.
    wait(kRewardedWatchSeconds - 0.1);
    EXPECT_EQ(saved(prefs::kCoins), 275) << "nothing before the five seconds";
    watchAndClose();
    EXPECT_EQ(saved(prefs::kCoins), 450);
    EXPECT_EQ(text("HUD/Cleared/Score"), "350");
    EXPECT_FALSE(active("HUD/Cleared/X2"));
    EXPECT_FALSE(GraphicsControls::isget2x);
    wait(10);
    EXPECT_EQ(saved(prefs::kCoins), 450);
    // The closed video's place is taken by the next one.
    EXPECT_EQ(adCallNames().back(), "rewarded.load");
}

TEST_F(Ads, after_an_energy_failure_the_continue_video_resumes_the_level) {
    play(1);
    // The level fails only from a running drain that finds the bar empty, so the drain is switched
    // on before the bar is emptied.
    drain().starttimer = true;
    energy().setFillAmount(0);
    frames(2);  // the empty bar fails the level
    ASSERT_TRUE(active("HUD/Failed"));
    EXPECT_FLOAT_EQ(timeScale(), 0);
    press("HUD/Failed/Continue");
    watchAndClose();
    EXPECT_FALSE(active("HUD/Failed"));
    EXPECT_TRUE(active("HUD/PlayScreen"));
    // Reads the button's own switch, because its panel is closed by now and would hide the button
    // whether or not it had been turned off.
    EXPECT_FALSE(object("HUD/Failed/Continue").activeSelf()) << "one continue per scene load";
    EXPECT_FLOAT_EQ(timeScale(), 1);
    // The drain takes 1e-4 a frame, so one frame after the refill the bar is near 0.9999, not
    // exactly 1.
    EXPECT_GT(energy().fillAmount(), 0.99f) << "full, less the frame's drain since";
    EXPECT_TRUE(drain().starttimer);
    EXPECT_FALSE(GraphicsControls::iscontinueGame);
    EXPECT_THAT(engine().log.lines(), Contains("aya ghori"));
}

TEST_F(Ads, a_video_closed_early_grants_nothing_and_leaving_the_level_hands_the_next_reward_to_the_menu) {
    engine().store().set(prefs::kCoins, 100);
    play(1);
    clearWithHalfEnergy();
    const int paid = saved(prefs::kCoins);
    press("HUD/Cleared/X2");
    wait(3);
    EXPECT_TRUE(adClient().closeFullScreen());
    // Waits a whole watch time after the early close: the three seconds already watched must not
    // go on counting towards a reward.
    wait(kRewardedWatchSeconds);
    EXPECT_EQ(saved(prefs::kCoins), paid);
    EXPECT_TRUE(GraphicsControls::isget2x) << "pending while the level lasts";

    press("HUD/Cleared/Menu");
    wait(1.5);  // the menu loads, the next video is ready
    EXPECT_FALSE(GraphicsControls::isget2x);
    ads().ShowRewardedAd();
    watchAndClose();
    // Had isget2x survived the scene change, this reward would have paid the level's 175 again
    // instead of the menu's 50.
    EXPECT_EQ(saved(prefs::kCoins), paid + 50) << "the menu's bonus, not the level's bones again";
    EXPECT_THAT(engine().store().unsavedKeys(), IsEmpty()) << "the menu's reward is saved at once";
}

TEST_F(Ads, without_a_video_to_ask_for_each_reward_button_shows_the_message_for_two_real_seconds) {
    struct Case {
        const char* name;
        bool online;
        ConsentAnswer consent;
        const char* button;
    };
    for (Case c : {Case{"offline continue", false, ConsentAnswer::Accepted, "HUD/Failed/Continue"},
                   Case{"offline double bones", false, ConsentAnswer::Accepted, "HUD/Cleared/X2"},
                   Case{"declined continue", true, ConsentAnswer::Declined, "HUD/Failed/Continue"}}) {
        SCOPED_TRACE(c.name);
        restart();
        adClient().setStoredConsent(c.consent);
        play(1);
        // Goes offline only once the level is running, so the connection must be checked at the
        // press; what was loaded earlier does not count.
        setOnline(c.online);
        if (std::string(c.button).find("Failed") != std::string::npos)
            hud().FailedOnClick();  // the clock stands still
        else
            clearWithHalfEnergy();
        const std::size_t lines = engine().log.lines().size();
        press(c.button);
        EXPECT_TRUE(active("HUD/NoVideo"));
        // Ends one 60 Hz frame before the two seconds are up, and the next wait adds that frame.
        // In the failed cases the time scale is 0, so a timer on game time would never close the
        // message.
        wait(2 - 1.0 / 60);
        EXPECT_TRUE(active("HUD/NoVideo"));
        wait(1.0 / 60);
        EXPECT_FALSE(active("HUD/NoVideo"));
        EXPECT_FALSE(adClient().shownFullScreen());
        const std::vector<std::string> written(engine().log.lines().begin() + static_cast<std::ptrdiff_t>(lines),
                                               engine().log.lines().end());
        // Despite its wording, "called two x" comes from the Continue button; the X2 button logs
        // only the second line.
        if (std::string(c.button).find("Continue") != std::string::npos)
            EXPECT_THAT(written, ElementsAre("called two x", "araha he"));
        else
            EXPECT_THAT(written, ElementsAre("araha he"));
    }
}

TEST_F(Ads, the_end_and_pause_panels_show_the_interstitial_and_the_rectangle_only_online) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        restart();
        play(1);
        setOnline(online);
        hud().PauseOnClick();
        wait(1.3);
        EXPECT_EQ(adClient().shownFullScreen().has_value(), online);
        // The result is not checked, since offline there is no interstitial to close.
        adClient().closeFullScreen();
        frames(1);
        std::vector<AdSize> banners;
        for (const ShownBanner& b : adClient().shownBanners()) banners.push_back(b.size);
        // Online the list must hold the rectangle and nothing else, so a standard banner left
        // showing would fail here too.
        EXPECT_EQ(banners, online ? std::vector<AdSize>{kMediumRectangleAdSize} : std::vector<AdSize>{});
        hud().ResumeBtnOnClick();
        frames(1);
        EXPECT_THAT(adClient().shownBanners(), IsEmpty()) << "resuming hides the rectangle";
    }
}

// --- the reward dispatch ---------------------------------------------------------------------------

TEST_F(Ads, double_bones_pay_the_cleared_score_again_and_take_precedence_over_a_continue) {
    play(1);
    engine().store().set(prefs::kCoins, 100);
    // The score doubles to 2 * 87.5 = 175, while the balance gains 87.5 once: 100 + 87.5 = 187.5,
    // stored as 187 because the fraction is dropped.
    hud().a = 87.5f;
    hud().b = 0;
    // With both flags set, one reward serves only the double bones. The continue flag stays set
    // and is used up by a later reward.
    GraphicsControls::isget2x = true;
    GraphicsControls::iscontinueGame = true;
    ads().GiveReward();
    EXPECT_EQ(text("HUD/Cleared/Score"), "175");
    EXPECT_EQ(saved(prefs::kCoins), 187);
    EXPECT_FALSE(object("HUD/Cleared/X2").activeSelf());
    EXPECT_FALSE(GraphicsControls::isget2x);
    EXPECT_TRUE(GraphicsControls::iscontinueGame);  // left for the next reward
    EXPECT_EQ(engine().log.lines().back(), "give reward to user after watching Ad");
}

TEST_F(Ads, doubled_bones_and_the_menus_fifty_stop_at_the_largest_balance) {
    play(1);
    constexpr int kMost = std::numeric_limits<int>::max();
    // Ten below the largest int, so both the 87.5 bones here and the menu's 50 would overflow a
    // plain addition; the balance has to stop at the limit.
    engine().store().set(prefs::kCoins, kMost - 10);
    hud().a = 87.5f;
    GraphicsControls::isget2x = true;
    ads().GiveReward();
    EXPECT_EQ(saved(prefs::kCoins), kMost);

    // Moves the balance back below the limit, or the menu's reward would start at the maximum and
    // prove nothing about its own addition.
    engine().store().set(prefs::kCoins, kMost - 10);
    loadOrFail("Menu");
    frames(1);
    ads().GiveReward();
    EXPECT_EQ(saved(prefs::kCoins), kMost);
    EXPECT_EQ(text("Menu Root/Balance"), "2147483647");
}

TEST_F(Ads, a_continue_reward_resumes_the_failed_level) {
    play(1);
    energy().setFillAmount(0);
    hud().FailedOnClick();
    // Sets the flag the Continue button would set, so GiveReward() is tested alone, without a
    // video or the ad client.
    GraphicsControls::iscontinueGame = true;
    ads().GiveReward();
    EXPECT_FALSE(GraphicsControls::iscontinueGame);
    EXPECT_FALSE(active("HUD/Failed"));
    EXPECT_FLOAT_EQ(energy().fillAmount(), 1);
    EXPECT_FLOAT_EQ(timeScale(), 1);
}

TEST_F(Ads, the_menus_reward_adds_fifty_bones_saves_them_and_shows_the_balance) {
    engine().store().set(prefs::kCoins, 100);
    loadOrFail("Menu");
    frames(1);
    // With neither flag pending in the menu, the reward is the fixed fifty: 100 + 50 = 150.
    ads().GiveReward();
    EXPECT_EQ(text("Menu Root/Balance"), "150");
    restart();  // a new run reads what was saved
    EXPECT_EQ(saved(prefs::kCoins), 150);
}

}  // namespace
}  // namespace hound::test
