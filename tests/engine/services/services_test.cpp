#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/MainThreadExecutor.h"
#include "engine/services/RecordingAdClient.h"
#include "engine/services/RecordingAnalyticsClient.h"

namespace hound {

// Readable failures: gtest finds this by argument-dependent lookup.
void PrintTo(const AdError& error, std::ostream* out) { *out << toString(error); }

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> callNames(const RecordingAdClient& client) {
    std::vector<std::string> names;
    for (const CallRecord& record : client.calls()) names.push_back(record.call);
    return names;
}

// A client on a clock the test moves, and a list of what the game would have heard, in order.
class AdClientTest : public ::testing::Test {
protected:
    std::function<void()> note(std::string what) {
        return [this, what] { heard.push_back(what); };
    }
    FullScreenEvents noteAll(const std::string& kind) {
        FullScreenEvents events;
        events.opened = note(kind + " opened");
        events.closed = note(kind + " closed");
        events.impression = note(kind + " impression");
        events.failedToShow = [this, kind](const AdError& error) {
            heard.push_back(kind + " failed to show: " + error.message);
        };
        events.paid = [this, kind](const AdValue& value) {
            heard.push_back(kind + " paid " + std::to_string(value.value) + " " + value.currencyCode);
        };
        return events;
    }
    // Loads a rewarded ad and waits for it, as the game does before it can show one.
    std::unique_ptr<RewardedAd> loadedRewarded() {
        std::unique_ptr<RewardedAd> ad;
        client.loadRewarded("rewarded-unit", {}, [&](std::unique_ptr<RewardedAd> loaded, std::optional<AdError>) {
            ad = std::move(loaded);
        });
        client.pump();
        EXPECT_NE(ad, nullptr);
        return ad;
    }

    double now = 0;
    RecordingAdClient client{[this] { return now; }};
    std::vector<std::string> heard;
};

// --- Delivery: like a network, never inside the call, always at the next pump, in call order ---

TEST_F(AdClientTest, answers_come_at_the_next_pump_in_the_order_of_the_calls) {
    client.loadRewarded("r", {}, [this](std::unique_ptr<RewardedAd>, std::optional<AdError>) { heard.push_back("rewarded"); });
    client.updateConsentInfo({}, [this](const std::optional<AdError>&) { heard.push_back("consent"); });
    auto banner = client.createBanner("b", kBannerAdSize, AdPosition::Bottom);
    banner->events.loaded = note("banner");
    banner->load({});
    client.initialize([this](const InitializationStatus&) { heard.push_back("initialized"); });
    client.loadInterstitial("i", {}, [this](std::unique_ptr<InterstitialAd>, std::optional<AdError>) { heard.push_back("interstitial"); });
    client.openAdInspector([this](const std::optional<AdError>&) { heard.push_back("inspector"); });
    client.loadAndShowConsentFormIfRequired([this](const std::optional<AdError>&) { heard.push_back("form"); });
    client.loadAppOpen("a", {}, [this](std::unique_ptr<AppOpenAd>, std::optional<AdError>) { heard.push_back("appOpen"); });
    EXPECT_THAT(heard, IsEmpty());

    client.pump();
    EXPECT_THAT(heard, ElementsAre("rewarded", "consent", "banner", "initialized", "interstitial", "inspector",
                                   "form", "appOpen"));

    client.pump();
    EXPECT_EQ(heard.size(), 8u) << "each answer comes once";
}

TEST_F(AdClientTest, what_an_answer_asks_for_is_answered_at_the_pump_after) {
    client.updateConsentInfo({}, [this](const std::optional<AdError>&) {
        heard.push_back("consent");
        client.loadAndShowConsentFormIfRequired([this](const std::optional<AdError>&) { heard.push_back("form"); });
    });
    client.pump();
    EXPECT_THAT(heard, ElementsAre("consent"));
    client.pump();
    EXPECT_THAT(heard, ElementsAre("consent", "form"));
}

TEST_F(AdClientTest, main_thread_work_runs_at_the_next_pump_and_its_own_calls_at_the_pump_after) {
    client.initialize([this](const InitializationStatus&) {
        heard.push_back("initialized");
        client.runOnMainThread([this] {
            heard.push_back("follow-up");
            client.loadInterstitial("i", {}, [this](std::unique_ptr<InterstitialAd>, std::optional<AdError>) {
                heard.push_back("interstitial");
            });
        });
    });
    client.runOnMainThread(note("posted before the pump"));
    EXPECT_THAT(heard, IsEmpty());

    client.pump();
    EXPECT_THAT(heard, ElementsAre("posted before the pump", "initialized"));
    client.pump();
    EXPECT_THAT(heard, ElementsAre("posted before the pump", "initialized", "follow-up"));
    client.pump();
    EXPECT_THAT(heard, ElementsAre("posted before the pump", "initialized", "follow-up", "interstitial"));
}

TEST_F(AdClientTest, app_state_changes_reach_every_subscriber_at_the_next_pump) {
    client.subscribeAppStateChanges([this](AppState state) { heard.push_back("first " + std::string(toString(state))); });
    client.subscribeAppStateChanges([this](AppState state) { heard.push_back("second " + std::string(toString(state))); });
    client.raiseAppState(AppState::Background);
    client.raiseAppState(AppState::Foreground);
    EXPECT_THAT(heard, IsEmpty());

    client.pump();
    EXPECT_THAT(heard, ElementsAre("first Background", "second Background", "first Foreground", "second Foreground"));
    EXPECT_THAT(callNames(client), ElementsAre("appState.subscribe", "appState.subscribe"));
}

// --- The ad controller's default flow, the way it drives the client ---

TEST_F(AdClientTest, default_flow_from_consent_to_a_watched_rewarded_ad) {
    std::unique_ptr<BannerView> banner;
    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<RewardedAd> rewarded;
    bool initialized = false;

    client.updateConsentInfo({.tagForUnderAgeOfConsent = false}, [&](const std::optional<AdError>& error) {
        ASSERT_FALSE(error);
        client.loadAndShowConsentFormIfRequired([&](const std::optional<AdError>& formError) {
            ASSERT_FALSE(formError);
            if (!client.canRequestAds()) return;
            client.initialize([&](const InitializationStatus& status) {
                EXPECT_TRUE(status.ready);
                client.runOnMainThread([&] {
                    initialized = true;
                    banner = client.createBanner("banner-unit", kBannerAdSize, AdPosition::Bottom);
                    banner->events.loaded = note("banner loaded");
                    banner->load({});
                    banner->hide();
                    client.loadInterstitial("interstitial-unit", {},
                                            [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError> loadError) {
                                                EXPECT_FALSE(loadError);
                                                interstitial = std::move(ad);
                                            });
                    client.loadRewarded("rewarded-unit", {},
                                        [&](std::unique_ptr<RewardedAd> ad, std::optional<AdError> loadError) {
                                            EXPECT_FALSE(loadError);
                                            rewarded = std::move(ad);
                                            rewarded->events = noteAll("rewarded");
                                        });
                });
            });
        });
    });

    for (int frame = 0; frame < 5; ++frame) {
        now += 1.0 / 60;
        client.pump();
    }
    ASSERT_TRUE(initialized);
    ASSERT_NE(interstitial, nullptr);
    ASSERT_NE(rewarded, nullptr);
    EXPECT_TRUE(interstitial->canShow());
    ASSERT_TRUE(rewarded->canShow());
    EXPECT_THAT(heard, ElementsAre("banner loaded"));

    rewarded->show([this](const Reward& reward) { heard.push_back("reward " + std::to_string(reward.amount)); });
    client.pump();
    EXPECT_THAT(heard, ElementsAre("banner loaded", "rewarded opened", "rewarded impression"));
    client.pump();
    EXPECT_THAT(heard, ElementsAre("banner loaded", "rewarded opened", "rewarded impression",
                                   "reward " + std::to_string(1.0), "rewarded closed"));
    EXPECT_FALSE(rewarded->canShow());

    EXPECT_THAT(callNames(client),
                ElementsAre("consent.update", "consent.form", "consent.canRequestAds", "initialize", "banner.create",
                            "banner.load", "banner.hide", "interstitial.load", "rewarded.load", "interstitial.canShow",
                            "rewarded.canShow", "rewarded.show", "rewarded.canShow"));
}

TEST_F(AdClientTest, records_carry_the_real_clock_and_what_they_are_about) {
    now = 1.5;
    client.updateConsentInfo({.tagForUnderAgeOfConsent = false}, {});
    now = 2.25;
    auto banner = client.createBanner("ca-app-pub-1/2", kMediumRectangleAdSize, AdPosition::TopRight);
    now = 3.0;
    banner->show();
    client.loadAppOpen("ca-app-pub-1/3", {}, {});

    const auto& calls = client.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].realTime, 1.5);
    EXPECT_EQ(calls[0].detail, "tagForUnderAgeOfConsent=false");
    EXPECT_EQ(calls[1].realTime, 2.25);
    EXPECT_EQ(calls[1].detail, "ca-app-pub-1/2 300x250 top-right");
    EXPECT_EQ(calls[2].realTime, 3.0);
    EXPECT_EQ(calls[2].call, "banner.show");
    EXPECT_EQ(calls[2].detail, "ca-app-pub-1/2 300x250 top-right") << "later calls name the same view";
    EXPECT_EQ(calls[3].detail, "ca-app-pub-1/3");
}

// --- Settings that make the network say no ---

enum class Format { Banner, Interstitial, Rewarded, AppOpen };

struct LoadOutcome {
    bool gotAd = false;
    std::optional<AdError> error;
};

// Loads one ad of `format` and pumps once; a banner's loaded event counts as getting the ad.
LoadOutcome loadOne(RecordingAdClient& client, Format format, std::string_view adUnitId,
                    std::unique_ptr<BannerView>& bannerKeeper) {
    LoadOutcome outcome;
    auto keep = [&outcome](auto ad, std::optional<AdError> error) {
        outcome.gotAd = ad != nullptr;
        outcome.error = std::move(error);
    };
    switch (format) {
        case Format::Banner:
            bannerKeeper = client.createBanner(adUnitId, kBannerAdSize, AdPosition::Top);
            bannerKeeper->events.loaded = [&outcome] { outcome.gotAd = true; };
            bannerKeeper->events.failedToLoad = [&outcome](const AdError& error) { outcome.error = error; };
            bannerKeeper->load({});
            break;
        case Format::Interstitial: client.loadInterstitial(adUnitId, {}, keep); break;
        case Format::Rewarded: client.loadRewarded(adUnitId, {}, keep); break;
        case Format::AppOpen: client.loadAppOpen(adUnitId, {}, keep); break;
    }
    client.pump();
    return outcome;
}

TEST(RecordingAdClientLoads, settings_decide_each_load_and_its_error_message) {
    const AdError noFill{3, "No fill."};
    struct Case {
        const char* name;
        std::function<void(RecordingAdClientSettings&)> set;
        std::string adUnitId;
        bool gotAd;
        std::optional<AdError> error;
        bool bannerGotAd;  // a banner has no "no ad" answer
    };
    const std::vector<Case> cases = {
        {"defaults", [](RecordingAdClientSettings&) {}, "unit", true, std::nullopt, true},
        {"load error", [&](RecordingAdClientSettings& s) { s.loadError = noFill; }, "unit", false, noFill, false},
        {"offline", [](RecordingAdClientSettings& s) { s.online = false; }, "unit", false, kOfflineAdError, false},
        {"empty ad unit id", [](RecordingAdClientSettings&) {}, "", false, kEmptyAdUnitError, false},
        {"empty id beats offline", [](RecordingAdClientSettings& s) { s.online = false; }, "", false,
         kEmptyAdUnitError, false},
        {"no ad", [](RecordingAdClientSettings& s) { s.loadsReturnNoAd = true; }, "unit", false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        for (Format format : {Format::Banner, Format::Interstitial, Format::Rewarded, Format::AppOpen}) {
            SCOPED_TRACE(std::string(c.name) + ", format " + std::to_string(static_cast<int>(format)));
            RecordingAdClient client([] { return 0.0; });
            c.set(client.settings());
            std::unique_ptr<BannerView> banner;
            const LoadOutcome outcome = loadOne(client, format, c.adUnitId, banner);
            const bool expectAd = format == Format::Banner ? c.bannerGotAd : c.gotAd;
            EXPECT_EQ(outcome.gotAd, expectAd);
            EXPECT_EQ(outcome.error, expectAd ? std::nullopt : c.error);
        }
    }
}

TEST(RecordingAdClientLoads, a_load_keeps_the_answer_of_the_moment_it_was_asked) {
    RecordingAdClient client([] { return 0.0; });
    std::optional<AdError> first, second;
    bool firstGotAd = false;
    client.loadRewarded("unit", {}, [&](std::unique_ptr<RewardedAd> ad, std::optional<AdError> error) {
        firstGotAd = ad != nullptr;
        first = error;
    });
    client.settings().online = false;
    client.loadRewarded("unit", {}, [&](std::unique_ptr<RewardedAd>, std::optional<AdError> error) { second = error; });
    client.pump();
    EXPECT_TRUE(firstGotAd);
    EXPECT_FALSE(first);
    EXPECT_EQ(second, kOfflineAdError);
}

TEST(RecordingAdClientConsent, settings_decide_the_consent_answers) {
    const AdError refused{7, "Consent service refused."};
    struct Case {
        const char* name;
        std::function<void(RecordingAdClientSettings&)> set;
        std::optional<AdError> updateError;
        std::optional<AdError> formError;
        bool canRequestAds;
        bool initializedReady;
    };
    const std::vector<Case> cases = {
        {"defaults", [](RecordingAdClientSettings&) {}, std::nullopt, std::nullopt, true, true},
        {"update error", [&](RecordingAdClientSettings& s) { s.consentUpdateError = refused; }, refused,
         std::nullopt, true, true},
        {"form error", [&](RecordingAdClientSettings& s) { s.consentFormError = refused; }, std::nullopt, refused,
         true, true},
        {"ads not allowed", [](RecordingAdClientSettings& s) { s.canRequestAds = false; }, std::nullopt,
         std::nullopt, false, true},
        {"offline", [](RecordingAdClientSettings& s) { s.online = false; }, kOfflineAdError, std::nullopt, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAdClient client([] { return 0.0; });
        c.set(client.settings());
        std::optional<AdError> updateError{AdError{-1, "not answered"}};
        std::optional<AdError> formError{AdError{-1, "not answered"}};
        std::optional<bool> ready;
        client.updateConsentInfo({}, [&](const std::optional<AdError>& error) { updateError = error; });
        client.loadAndShowConsentFormIfRequired([&](const std::optional<AdError>& error) { formError = error; });
        client.initialize([&](const InitializationStatus& status) { ready = status.ready; });
        client.pump();
        EXPECT_EQ(updateError, c.updateError);
        EXPECT_EQ(formError, c.formError);
        EXPECT_EQ(client.canRequestAds(), c.canRequestAds);
        EXPECT_EQ(ready, c.initializedReady);
    }
}

TEST(RecordingAdClientInspector, the_inspector_reports_its_error_or_none) {
    for (const std::optional<AdError>& setting : {std::optional<AdError>{}, std::optional<AdError>{AdError{5, "Inspector unavailable."}}}) {
        RecordingAdClient client([] { return 0.0; });
        client.settings().adInspectorError = setting;
        std::optional<std::optional<AdError>> answer;
        client.openAdInspector([&](const std::optional<AdError>& error) { answer = error; });
        client.pump();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, setting);
    }
    RecordingAdClient client([] { return 0.0; });
    client.openAdInspector({});
    EXPECT_THAT(callNames(client), ElementsAre("adInspector.open"));
}

// --- Showing full-screen ads ---

TEST_F(AdClientTest, interstitial_and_app_open_ads_open_then_close_at_the_pump_after) {
    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<AppOpenAd> appOpen;
    client.loadInterstitial("i", {}, [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError>) { interstitial = std::move(ad); });
    client.loadAppOpen("a", {}, [&](std::unique_ptr<AppOpenAd> ad, std::optional<AdError>) { appOpen = std::move(ad); });
    client.pump();
    ASSERT_NE(interstitial, nullptr);
    ASSERT_NE(appOpen, nullptr);
    interstitial->events = noteAll("interstitial");
    appOpen->events = noteAll("appOpen");

    interstitial->show();
    appOpen->show();
    EXPECT_THAT(heard, IsEmpty());
    client.pump();
    EXPECT_THAT(heard, ElementsAre("interstitial opened", "interstitial impression", "appOpen opened", "appOpen impression"));
    client.pump();
    EXPECT_THAT(heard, ElementsAre("interstitial opened", "interstitial impression", "appOpen opened", "appOpen impression",
                                   "interstitial closed", "appOpen closed"));
}

TEST_F(AdClientTest, the_reward_amount_type_and_paid_value_come_from_the_settings) {
    client.settings().rewardAmount = 2.5;
    client.settings().rewardType = "bones";
    client.settings().paidValue = AdValue{1200, "EUR"};
    auto ad = loadedRewarded();
    ad->events = noteAll("rewarded");
    std::optional<Reward> granted;
    ad->show([&](const Reward& reward) { granted = reward; });
    client.pump();
    client.pump();
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->amount, 2.5);
    EXPECT_EQ(granted->type, "bones");
    EXPECT_THAT(heard, ElementsAre("rewarded opened", "rewarded impression", "rewarded paid 1200 EUR", "rewarded closed"));
}

TEST_F(AdClientTest, an_ad_shows_once_and_a_second_show_fails) {
    auto ad = loadedRewarded();
    ad->events = noteAll("rewarded");
    int rewards = 0;
    ad->show([&](const Reward&) { ++rewards; });
    ad->show([&](const Reward&) { ++rewards; });
    EXPECT_FALSE(ad->canShow());
    client.pump();
    client.pump();
    EXPECT_EQ(rewards, 1);
    EXPECT_THAT(heard, ElementsAre("rewarded opened", "rewarded impression",
                                   "rewarded failed to show: " + kAdAlreadyShownError.message, "rewarded closed"));
}

TEST_F(AdClientTest, a_show_error_fails_the_show_and_grants_nothing) {
    client.settings().showError = AdError{9, "Activity gone."};
    auto ad = loadedRewarded();
    ad->events = noteAll("rewarded");
    bool rewarded = false;
    ad->show([&](const Reward&) { rewarded = true; });
    client.pump();
    client.pump();
    EXPECT_FALSE(rewarded);
    EXPECT_FALSE(ad->canShow());
    EXPECT_THAT(heard, ElementsAre("rewarded failed to show: Activity gone."));
}

// --- Destroying a client object is not the same as dropping its handle ---

TEST_F(AdClientTest, a_destroyed_banner_keeps_its_handle_and_hears_nothing_more) {
    auto banner = client.createBanner("b", kBannerAdSize, AdPosition::Bottom);
    banner->events.loaded = note("loaded");
    banner->load({});
    EXPECT_FALSE(banner->destroyed());
    banner->destroy();
    client.pump();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->destroyed());
    EXPECT_THAT(heard, IsEmpty()) << "the answer on its way is dropped";

    banner->load({});
    banner->show();
    client.pump();
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_THAT(callNames(client), ElementsAre("banner.create", "banner.load", "banner.destroy", "banner.load", "banner.show"));
}

TEST_F(AdClientTest, destroying_a_shown_ad_stops_its_events) {
    auto ad = loadedRewarded();
    ad->events = noteAll("rewarded");
    bool rewarded = false;
    ad->show([&](const Reward&) { rewarded = true; });
    client.pump();
    ad->destroy();
    client.pump();
    EXPECT_TRUE(ad->destroyed());
    EXPECT_FALSE(ad->canShow());
    EXPECT_FALSE(rewarded);
    EXPECT_THAT(heard, ElementsAre("rewarded opened", "rewarded impression"));
}

TEST_F(AdClientTest, dropping_a_handle_destroys_nothing_and_stops_its_events) {
    auto banner = client.createBanner("b", kBannerAdSize, AdPosition::Bottom);
    banner->events.loaded = note("banner loaded");
    banner->load({});
    auto ad = loadedRewarded();  // pumps: the banner is loaded
    ad->events = noteAll("rewarded");
    ad->show({});
    banner.reset();
    ad.reset();
    client.pump();
    client.pump();
    EXPECT_THAT(heard, ElementsAre("banner loaded"));
    for (const std::string& name : callNames(client)) EXPECT_EQ(name.find(".destroy"), std::string::npos) << name;
}

TEST_F(AdClientTest, a_handler_may_drop_its_own_ad) {
    // The app-open ad's closed handler asks for the next one, which clears the old handle.
    std::unique_ptr<AppOpenAd> appOpen;
    client.loadAppOpen("a", {}, [&](std::unique_ptr<AppOpenAd> ad, std::optional<AdError>) { appOpen = std::move(ad); });
    client.pump();
    ASSERT_NE(appOpen, nullptr);
    appOpen->events = noteAll("appOpen");
    // The handler goes on using what it holds after the drop, as the game's handlers may.
    appOpen->events.opened = [this, &appOpen, said = std::string("appOpen opened")] {
        appOpen.reset();
        heard.push_back(said);
    };
    appOpen->show();
    client.pump();
    client.pump();
    EXPECT_EQ(appOpen, nullptr);
    EXPECT_THAT(heard, ElementsAre("appOpen opened"));
}

TEST(RecordingAdClientHandles, a_handle_that_outlives_its_client_does_nothing) {
    std::unique_ptr<BannerView> banner;
    std::unique_ptr<InterstitialAd> interstitial;
    {
        RecordingAdClient client([] { return 0.0; });
        banner = client.createBanner("b", kBannerAdSize, AdPosition::Centre);
        client.loadInterstitial("i", {}, [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError>) { interstitial = std::move(ad); });
        client.pump();
    }
    ASSERT_NE(interstitial, nullptr);
    banner->load({});
    banner->destroy();
    interstitial->show();
    EXPECT_TRUE(banner->destroyed());
    EXPECT_FALSE(interstitial->destroyed());
}

// --- Names that the game writes to its log or reads from scene data ---

TEST(AdTypes, positions_keep_the_clients_order_and_names) {
    const char* names[] = {"top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "centre"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(toString(static_cast<AdPosition>(i)), names[i]) << i;
}

TEST(AdTypes, text_forms_of_states_and_errors) {
    EXPECT_EQ(toString(AppState::Background), "Background");
    EXPECT_EQ(toString(AppState::Foreground), "Foreground");
    EXPECT_EQ(toString(AdError{3, "No fill."}), "No fill. (code 3)");
}

// --- The main-thread executor ---

TEST(MainThreadExecutor, runs_each_posted_action_once_in_order) {
    MainThreadExecutor executor;
    std::vector<int> ran;
    for (int i = 1; i <= 3; ++i) executor.post([&ran, i] { ran.push_back(i); });
    EXPECT_THAT(ran, IsEmpty());
    executor.runPending();
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
    executor.runPending();
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
}

TEST(MainThreadExecutor, an_action_posted_while_running_waits_for_the_next_run) {
    MainThreadExecutor executor;
    std::vector<std::string> ran;
    executor.post([&] {
        ran.push_back("first");
        executor.post([&] { ran.push_back("posted by first"); });
    });
    executor.post([&] { ran.push_back("second"); });
    executor.runPending();
    EXPECT_THAT(ran, ElementsAre("first", "second"));
    executor.runPending();
    EXPECT_THAT(ran, ElementsAre("first", "second", "posted by first"));
}

TEST(MainThreadExecutor, other_threads_may_post_at_the_same_time) {
    MainThreadExecutor executor;
    constexpr int kPerThread = 2000;
    std::vector<int> fromA, fromB;
    auto poster = [&executor](std::vector<int>& into) {
        for (int i = 0; i < kPerThread; ++i) executor.post([&into, i] { into.push_back(i); });
    };
    std::thread a(poster, std::ref(fromA));
    std::thread b(poster, std::ref(fromB));
    a.join();
    b.join();
    EXPECT_THAT(fromA, IsEmpty()) << "nothing runs before the main thread asks";
    executor.runPending();
    std::vector<int> expected(kPerThread);
    for (int i = 0; i < kPerThread; ++i) expected[i] = i;
    EXPECT_EQ(fromA, expected);
    EXPECT_EQ(fromB, expected);
}

// --- Analytics ---

TEST(RecordingAnalyticsClient, keeps_each_design_event_with_the_real_time_it_was_sent) {
    double now = 0;
    RecordingAnalyticsClient analytics([&now] { return now; });
    analytics.initialize();
    now = 0.5;
    analytics.designEvent("GameLauched_MenuOnce");
    now = 12.25;
    analytics.designEvent("Level_Started_3");
    analytics.initialize();

    EXPECT_EQ(analytics.initializeCount(), 2);
    ASSERT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.events()[0].event, "GameLauched_MenuOnce");
    EXPECT_EQ(analytics.events()[0].realTime, 0.5);
    EXPECT_EQ(analytics.events()[1].event, "Level_Started_3");
    EXPECT_EQ(analytics.events()[1].realTime, 12.25);
}

TEST(RecordingAnalyticsClient, events_sent_before_initialising_are_kept) {
    RecordingAnalyticsClient analytics([] { return 4.0; });
    analytics.designEvent("Level_Failed7");
    EXPECT_EQ(analytics.initializeCount(), 0);
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].event, "Level_Failed7");
}

}  // namespace
}  // namespace hound
