// The ad controller as the level uses it: one controller for the run, banner and
// interstitial requests over the ad client, and the reward dispatch.
#include "LevelTest.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;

class Ads : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        play(1);
    }
    GoogleAdMobControllerM& ads() { return *GoogleAdMobControllerM::Instance; }
    std::vector<std::string> callsSince(std::size_t from) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < adCalls().size(); ++i) out.push_back(adCalls()[i].call);
        return out;
    }
    int roots(const std::string& name) {
        int n = 0;
        for (Scene* s : engine().world.loadedScenes())
            for (GameObject* r : s->roots())
                if (r->name() == name) ++n;
        return n;
    }
};

TEST_F(Ads, the_first_controller_serves_the_run_and_a_later_scenes_copy_goes) {
    GoogleAdMobControllerM* first = &ads();
    ads().ShowBanner();  // the first controller makes its banner
    hud().RestartBtnOnClick();
    frames(3);
    EXPECT_EQ(GoogleAdMobControllerM::Instance.get(), first);
    EXPECT_EQ(roots("AdsManager"), 1);
    loadOrFail("Menu");
    frames(1);
    EXPECT_EQ(GoogleAdMobControllerM::Instance.get(), first);

    // It still has its banner: showing it shows the same one.
    const std::size_t before = adCalls().size();
    ads().ShowBanner();
    EXPECT_THAT(callsSince(before), ElementsAre("banner.show"));
}

TEST_F(Ads, the_rectangle_banner_loads_hidden_at_the_first_request_and_shows_at_the_next) {
    const std::size_t before = adCalls().size();
    ads().HideRectBanner();  // nothing to hide yet
    ads().ShowRectBanner();
    EXPECT_THAT(callsSince(before), ElementsAre("banner.create", "banner.load", "banner.hide"));
    EXPECT_EQ(adCalls()[before].detail, " 300x250 top");
    ads().ShowRectBanner();
    ads().HideRectBanner();
    EXPECT_THAT(callsSince(before + 3), ElementsAre("banner.show", "banner.hide"));
}

TEST_F(Ads, a_banner_shown_from_launch_is_not_hidden_after_its_load) {
    ads().ShowBannerFromGameLaunching = true;
    ads().BannerAdPosition = AdPosition::Bottom;
    const std::size_t before = adCalls().size();
    ads().ShowBanner();
    EXPECT_THAT(callsSince(before), ElementsAre("banner.create", "banner.load"));
    EXPECT_EQ(adCalls()[before].detail, " 320x50 bottom");
    // The rectangle's first request brings no second standard banner.
    ads().ShowRectBanner();
    EXPECT_THAT(callsSince(before + 2), ElementsAre("banner.create", "banner.load", "banner.hide"));
}

TEST_F(Ads, interstitials_are_withheld_below_the_memory_threshold) {
    struct Case {
        int memoryMB;
        bool asked;
    };
    for (Case c : {Case{1023, false}, Case{1024, true}, Case{4096, true}}) {
        engine().system<Platform>().systemMemoryMB = c.memoryMB;
        const std::size_t before = adCalls().size();
        ads().ShowInterstitialAd();
        EXPECT_EQ(callsSince(before).size(), c.asked ? 1u : 0u) << c.memoryMB;
        if (c.asked) {
            EXPECT_EQ(adCalls().back().call, "interstitial.load");
        }
    }
}

TEST_F(Ads, a_rewarded_video_with_none_ready_is_only_asked_for_and_grants_nothing) {
    GraphicsControls::iscontinueGame = true;
    hud().FailedOnClick();
    const std::size_t before = adCalls().size();
    ads().ShowRewardedAd();
    frames(5);
    EXPECT_THAT(callsSince(before), ElementsAre("rewarded.load"));
    EXPECT_TRUE(active("HUD/Failed"));
    EXPECT_TRUE(GraphicsControls::iscontinueGame);  // still pending
}

TEST_F(Ads, double_bones_pay_the_cleared_score_again_and_take_precedence_over_a_continue) {
    engine().store().set(prefs::kCoins, 100);
    hud().a = 87.5f;
    hud().b = 0;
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
    constexpr int kMost = std::numeric_limits<int>::max();
    engine().store().set(prefs::kCoins, kMost - 10);
    hud().a = 87.5f;
    GraphicsControls::isget2x = true;
    ads().GiveReward();
    EXPECT_EQ(saved(prefs::kCoins), kMost);

    engine().store().set(prefs::kCoins, kMost - 10);
    loadOrFail("Menu");
    frames(1);
    ads().GiveReward();
    EXPECT_EQ(saved(prefs::kCoins), kMost);
    EXPECT_EQ(text("Menu Root/Balance"), "2147483647");
}

TEST_F(Ads, a_continue_reward_resumes_the_failed_level) {
    energy().setFillAmount(0);
    hud().FailedOnClick();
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
    ads().GiveReward();
    EXPECT_EQ(text("Menu Root/Balance"), "150");
    restart();  // a new run reads what was saved
    EXPECT_EQ(saved(prefs::kCoins), 150);
}

}  // namespace
}  // namespace hound::test
