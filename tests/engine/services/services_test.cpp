/*
 * Tests the house ad client, its consent handling and the main-thread executor on a clock and an
 * online flag that are plain variables of the test. A call on the client is recorded at once,
 * while its answer or event is delivered by a later pump(), so a typical test makes calls, moves
 * the clock, pumps and compares the list of what was heard. Loaded ads arrive as handles owned by
 * the test, and the life of a handle decides whether its events are still heard. The fixture
 * starts with no latency and with consent given; tests that need a delay, several clients or an
 * unanswered form build their own client. The executor tests use no ad client, and two of them
 * post from real threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/services/MainThreadExecutor.h"
#include "engine/services/HouseAdClient.h"
#include "support/TestSupport.h"

namespace hound {

// Readable failures: gtest finds this by argument-dependent lookup.
void PrintTo(const AdError& error, std::ostream* out) { *out << toString(error); }

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives the calls in the order they were made, without time and detail. Questions such as
// canShow() and canRequestAds() are recorded too, so adding one to a test changes the list it
// compares.
std::vector<std::string> callNames(const HouseAdClient& client) {
    std::vector<std::string> names;
    for (const CallRecord& record : client.calls()) names.push_back(record.call);
    return names;
}

// A client on a clock the test moves, with a network that answers at once and consent given,
// and a list of what the game would have heard, in order.
class AdClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without latency a load is due at the moment it is asked, so a pump delivers it even if
        // the clock stands still.
        client.network().latencySeconds = 0;
        // Consent then counts as given without a form on screen, so the consent calls are answered
        // at the next pump.
        client.setConsentWhenUnasked(ConsentAnswer::Accepted);
    }
    // A frame later on the real clock.
    void pumpAfter(double seconds) {
        // The clock moves before the pump, so whatever falls due within the step is delivered by
        // this same pump.
        now += seconds;
        client.pump();
    }
    std::function<void()> note(std::string what) {
        // The text is captured by value, because the handler runs long after the argument is gone.
        return [this, what] { heard.push_back(what); };
    }
    // Each event adds one line that starts with `kind`, so two ads can share `heard` and still be
    // told apart, as in the test of one ad at a time.
    FullScreenEvents noteAll(const std::string& kind) {
        FullScreenEvents events;
        events.opened = note(kind + " opened");
        events.closed = note(kind + " closed");
        events.impression = note(kind + " impression");
        events.failedToShow = [this, kind](const AdError& error) {
            // The message is kept in the line, so a test can tell which rule refused the show.
            heard.push_back(kind + " failed to show: " + error.message);
        };
        events.paid = [this, kind](const AdValue& value) {
            // The value is a whole number and prints as "0", not "0.000000"; the expected lists
            // rely on that.
            heard.push_back(kind + " paid " + std::to_string(value.value) + " " + value.currencyCode);
        };
        return events;
    }
    // Loads a rewarded ad and waits for it, as the game does before it can show one.
    std::unique_ptr<RewardedAd> loadedRewarded() {
        // The callback writes to this local through a reference, so the pump has to happen before
        // the function returns. That pump also delivers whatever else is due, and some tests use
        // it to finish a banner's load. A failed load marks the test as failed and returns null.
        std::unique_ptr<RewardedAd> ad;
        client.loadRewarded("rewarded-unit", {}, [&](std::unique_ptr<RewardedAd> loaded, std::optional<AdError>) {
            ad = std::move(loaded);
        });
        client.pump();
        EXPECT_NE(ad, nullptr);
        return ad;
    }

    double now = 0;
    bool online = true;
    // Declared after `now` and `online`, so both have their values whenever the client reads them.
    HouseAdClient client{[this] { return now; }, [this] { return online; }};
    std::vector<std::string> heard;
};

// --- Delivery: like a network, never inside the call, always at the next pump, in call order ---

TEST_F(AdClientTest, answers_come_at_the_next_pump_in_the_order_of_the_calls) {
    // The calls mix loads, consent, a banner and initialising, to show that the order holds across
    // the kinds and not just within one of them.
    client.loadRewarded("r", {}, [this](std::unique_ptr<RewardedAd>, std::optional<AdError>) { heard.push_back("rewarded"); });
    client.updateConsentInfo({}, [this](const std::optional<AdError>&) { heard.push_back("consent"); });
    auto banner = client.createBanner("b", kBannerAdSize, AdPosition::Bottom);
    // A banner answers through its events, not through a callback given to load(), so the handler
    // is set before the load.
    banner->events.loaded = note("banner");
    banner->load({});
    client.initialize([this](const InitializationStatus&) { heard.push_back("initialized"); });
    client.loadInterstitial("i", {}, [this](std::unique_ptr<InterstitialAd>, std::optional<AdError>) { heard.push_back("interstitial"); });
    client.loadAndShowConsentFormIfRequired([this](const std::optional<AdError>&) { heard.push_back("form"); });
    client.loadAppOpen("a", {}, [this](std::unique_ptr<AppOpenAd>, std::optional<AdError>) { heard.push_back("appOpen"); });
    // Even with no latency nothing is heard inside the calls themselves.
    EXPECT_THAT(heard, IsEmpty());

    client.pump();
    EXPECT_THAT(heard, ElementsAre("rewarded", "consent", "banner", "initialized", "interstitial", "form",
                                   "appOpen"));

    // Would hear an answer again if the first pump had left it waiting.
    client.pump();
    EXPECT_EQ(heard.size(), 7u) << "each answer comes once";
}

TEST_F(AdClientTest, what_an_answer_asks_for_is_answered_at_the_pump_after) {
    client.updateConsentInfo({}, [this](const std::optional<AdError>&) {
        heard.push_back("consent");
        // Asked from inside a running pump. Were it answered by that same pump, a chain of
        // requests could run to its end within one frame.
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
        // Posted while the pump is already delivering answers, so it waits for the second pump.
        // The load it asks for there is answered at the third.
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
    // The posted work comes first although initialize() was called before it: a pump runs waiting
    // main-thread work ahead of the answers.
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
    // The order is by change first and by subscriber second: both hear Background before either
    // hears Foreground.
    EXPECT_THAT(heard, ElementsAre("first Background", "second Background", "first Foreground", "second Foreground"));
    // Subscribing leaves a record, while raising a change does not.
    EXPECT_THAT(callNames(client), ElementsAre("appState.subscribe", "appState.subscribe"));
}

// --- The ad controller's default flow, the way it drives the client ---

TEST_F(AdClientTest, default_flow_from_consent_to_a_watched_rewarded_ad) {
    // The handles live outside the callbacks, which move the loaded ads into them. A handle left
    // inside a callback would be dropped at its end and its events would stop.
    std::unique_ptr<BannerView> banner;
    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<RewardedAd> rewarded;
    bool initialized = false;

    // Each step is asked for in the answer to the one before, so no two steps of this chain share
    // a pump.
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
                    // Hidden before the load is answered. The loaded event still comes, but the
                    // banner must not appear on screen.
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
                                            // The handle first exists in this answer, so its
                                            // events can be set here at the earliest, still ahead
                                            // of any show.
                                            rewarded->events = noteAll("rewarded");
                                        });
                });
            });
        });
    });

    // Consent, form, initialising, main-thread work and the loads take one pump each, five in all;
    // the sixth is spare.
    for (int frame = 0; frame < 6; ++frame) pumpAfter(1.0 / 60);
    ASSERT_TRUE(initialized);
    ASSERT_NE(interstitial, nullptr);
    ASSERT_NE(rewarded, nullptr);
    EXPECT_TRUE(interstitial->canShow());
    ASSERT_TRUE(rewarded->canShow());
    EXPECT_THAT(heard, ElementsAre("banner loaded"));
    EXPECT_THAT(client.shownBanners(), IsEmpty()) << "it loaded hidden";

    rewarded->show([this](const Reward& reward) { heard.push_back("reward " + std::to_string(reward.amount)); });
    // The show too is answered at a pump: opened, impression and paid arrive together, in that
    // order.
    pumpAfter(1.0 / 60);
    EXPECT_THAT(heard, ElementsAre("banner loaded", "rewarded opened", "rewarded impression", "rewarded paid 0 USD"));
    ASSERT_TRUE(client.shownFullScreen());
    EXPECT_EQ(client.shownFullScreen()->format, AdFormat::Rewarded);
    // The reward comes while the ad is still on screen; closing it is a separate act of the
    // player.
    pumpAfter(kRewardedWatchSeconds);
    // The reward's amount is a floating-point number, so the text is built with to_string(1.0),
    // which gives "1.000000", instead of being written as "1".
    EXPECT_THAT(heard, ElementsAre("banner loaded", "rewarded opened", "rewarded impression", "rewarded paid 0 USD",
                                   "reward " + std::to_string(1.0)));
    // Plays the part of the player. True means that an ad was showing; the closed event waits for
    // the next pump.
    EXPECT_TRUE(client.closeFullScreen());
    pumpAfter(1.0 / 60);
    EXPECT_EQ(heard.back(), "rewarded closed");
    EXPECT_FALSE(rewarded->canShow());
    EXPECT_FALSE(client.shownFullScreen());

    // The checks made by this test are in the list as well: the three canShow() entries come from
    // the expectations above. Looking at shownBanners() or closing the ad leaves no entry.
    EXPECT_THAT(callNames(client),
                ElementsAre("consent.update", "consent.form", "consent.canRequestAds", "initialize", "banner.create",
                            "banner.load", "banner.hide", "interstitial.load", "rewarded.load", "interstitial.canShow",
                            "rewarded.canShow", "rewarded.show", "rewarded.canShow"));
}

TEST_F(AdClientTest, records_carry_the_real_clock_and_what_they_are_about) {
    // Nothing is pumped in this test, so the times can only be those of the calls and not of any
    // delivery.
    now = 1.5;
    client.updateConsentInfo({.tagForUnderAgeOfConsent = false}, {});
    now = 2.25;
    auto banner = client.createBanner("ca-app-pub-1/2", kMediumRectangleAdSize, AdPosition::TopRight);
    now = 3.0;
    banner->show();
    client.loadAppOpen("ca-app-pub-1/3", {}, {});

    const auto& calls = client.calls();
    // Four records at three clock times: the banner's show and the app-open load both happen at
    // 3.0.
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

// --- What the network answers ---

enum class Format { Banner, Interstitial, Rewarded, AppOpen };

// `answered` is needed beside the other two: no ad and no error is a valid answer (no fill), and
// without the flag it would look the same as no answer yet.
struct LoadOutcome {
    bool answered = false;
    bool gotAd = false;
    std::optional<AdError> error;
};

// Loads one ad of `format`; a banner's loaded event counts as getting the ad.
void loadOne(HouseAdClient& client, Format format, std::string_view adUnitId, LoadOutcome& outcome,
             std::unique_ptr<BannerView>& bannerKeeper) {
    // Generic in `ad`, because the three full-screen loads hand over different handle types. The
    // handle is dropped when the callback returns; the outcome just keeps whether there was one.
    auto keep = [&outcome](auto ad, std::optional<AdError> error) {
        outcome.answered = true;
        outcome.gotAd = ad != nullptr;
        outcome.error = std::move(error);
    };
    switch (format) {
        case Format::Banner:
            // The caller keeps the banner, since dropping its handle would stop its events and the
            // answer would never be heard.
            bannerKeeper = client.createBanner(adUnitId, kBannerAdSize, AdPosition::Top);
            bannerKeeper->events.loaded = [&outcome] { outcome.answered = outcome.gotAd = true; };
            bannerKeeper->events.failedToLoad = [&outcome](const AdError& error) {
                outcome.answered = true;
                outcome.error = error;
            };
            bannerKeeper->load({});
            break;
        case Format::Interstitial: client.loadInterstitial(adUnitId, {}, keep); break;
        case Format::Rewarded: client.loadRewarded(adUnitId, {}, keep); break;
        case Format::AppOpen: client.loadAppOpen(adUnitId, {}, keep); break;
    }
}

TEST(HouseAdNetwork, a_load_fills_fails_or_finds_no_ad_as_the_network_and_the_player_say) {
    struct Case {
        const char* name;
        HouseAdAnswer answer;
        bool online;
        ConsentAnswer consent;
        std::string adUnitId;
        bool gotAd;
        std::optional<AdError> error;
        bool bannerGotAd;  // a banner has no "no ad" answer: no fill fails its load
    };
    const auto accepted = ConsentAnswer::Accepted;
    const std::vector<Case> cases = {
        {"fill", HouseAdAnswer::Fill, true, accepted, "unit", true, std::nullopt, true},
        {"error", HouseAdAnswer::Error, true, accepted, "unit", false, kNetworkAdError, false},
        {"no fill", HouseAdAnswer::NoFill, true, accepted, "unit", false, std::nullopt, false},
        {"offline", HouseAdAnswer::Fill, false, accepted, "unit", false, kOfflineAdError, false},
        {"consent declined", HouseAdAnswer::Fill, true, ConsentAnswer::Declined, "unit", false,
         kConsentDeclinedError, false},
        {"empty ad unit id", HouseAdAnswer::Fill, true, accepted, "", false, kEmptyAdUnitError, false},
        {"empty id beats offline", HouseAdAnswer::Fill, false, accepted, "", false, kEmptyAdUnitError, false},
    };
    // Seven cases with four formats make 28 runs. Each has its own client, so neither consent nor
    // network settings carry over.
    for (const Case& c : cases) {
        for (Format format : {Format::Banner, Format::Interstitial, Format::Rewarded, Format::AppOpen}) {
            SCOPED_TRACE(std::string(c.name) + ", format " + std::to_string(static_cast<int>(format)));
            double now = 0;
            HouseAdClient client([&] { return now; }, [&] { return c.online; });
            // Sets the answer directly, so that no form comes into play, not even for the declined
            // case.
            client.setStoredConsent(c.consent);
            client.network().answer = c.answer;
            client.network().latencySeconds = 0.5;
            LoadOutcome outcome;
            std::unique_ptr<BannerView> banner;
            loadOne(client, format, c.adUnitId, outcome, banner);
            // Just short of the latency of 0.5 s. The step to 0.5 then shows that an answer is due
            // exactly at its time and not one pump later.
            now = 0.49;
            client.pump();
            EXPECT_FALSE(outcome.answered) << "the answer waits for the network's latency";
            now = 0.5;
            client.pump();
            EXPECT_TRUE(outcome.answered);
            const bool expectAd = format == Format::Banner ? c.bannerGotAd : c.gotAd;
            EXPECT_EQ(outcome.gotAd, expectAd);
            // Turns the table's error into the one a banner reports. For "no fill" the table has
            // no error, as an interstitial answers with neither ad nor error, while a banner has
            // to fail with kNetworkAdError. The other cases keep the table's error.
            const std::optional<AdError> bannerError =
                c.answer == HouseAdAnswer::NoFill && c.online ? std::optional(kNetworkAdError) : c.error;
            // Where an ad is expected there must be no error at all. For "no fill" this gives
            // kNetworkAdError for the banner and nothing for the other three formats.
            EXPECT_EQ(outcome.error, expectAd ? std::nullopt : format == Format::Banner ? bannerError : c.error);
        }
    }
}

TEST(HouseAdNetwork, a_load_keeps_the_answer_of_the_moment_it_was_asked) {
    double now = 0;
    bool online = true;
    HouseAdClient client([&] { return now; }, [&] { return online; });
    client.setConsentWhenUnasked(ConsentAnswer::Accepted);
    std::vector<std::string> answers;
    // Makes a load callback that writes one line: the name with " ad", with the error's message,
    // or with " no fill" when neither came.
    auto note = [&](std::string what) {
        return [&answers, what](std::unique_ptr<RewardedAd> ad, std::optional<AdError> error) {
            answers.push_back(what + (ad ? " ad" : error ? " " + error->message : " no fill"));
        };
    };
    client.network().latencySeconds = 1;
    // Asked while online and with fill, so it must still bring an ad at 1 s, although the network
    // is set to NoFill by then.
    client.loadRewarded("unit", {}, note("first"));
    online = false;
    client.network().latencySeconds = 0.25;
    // Asked offline and due at 0.25. Being online again before the pump does not save it.
    client.loadRewarded("unit", {}, note("second"));
    online = true;
    client.network().answer = HouseAdAnswer::NoFill;
    client.loadRewarded("unit", {}, note("third"));
    // A single pump finds all three due, so their order cannot come from the pumps.
    now = 1;
    client.pump();
    // Due times first (0.25, 0.25, 1), then the order of the calls.
    EXPECT_THAT(answers, ElementsAre("second " + kOfflineAdError.message, "third no fill", "first ad"));
}

TEST(HouseAdNetwork, the_inventory_is_served_in_turn_and_an_unreadable_picture_fails_the_load) {
    test::TempDir dir;
    // Just the eight bytes of the PNG signature with no picture behind them. The load accepts such
    // files, so its check does not decode the whole picture.
    const std::string png("\x89PNG\r\n\x1a\n", 8);
    const auto file = [&](const std::string& name, const std::string& bytes) { return dir.write(name, bytes); };
    double now = 0;
    HouseAdClient client([&] { return now; }, [] { return true; });
    client.setConsentWhenUnasked(ConsentAnswer::Accepted);
    client.network().latencySeconds = 0;
    // Every entry has two pictures. In the last one the first is readable and the second is not,
    // which shows that one bad picture is enough to fail the load.
    client.setInventory({{"dog A", file("a1.png", png), file("a2.png", png)},
                         {"level B", file("b1.png", png), file("b2.png", png)},
                         {"broken", file("c1.png", png), file("c2.png", "not a picture")}});
    std::vector<std::unique_ptr<InterstitialAd>> ads;
    std::vector<std::string> errors;
    // Four loads over three entries take 0, 1, 2 and then 0 again. Entry 2 fails but still uses up
    // its turn.
    for (int i = 0; i < 4; ++i)
        client.loadInterstitial("unit", {}, [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            if (ad) ads.push_back(std::move(ad));
            if (error) errors.push_back(error->message);
        });
    client.pump();
    EXPECT_THAT(errors, ElementsAre(kCreativeUnreadableError.message + " (broken)"));
    std::vector<int> served;
    for (const LoadedAd& loaded : client.loadedAds()) served.push_back(loaded.creative);
    // The failed load of entry 2 leaves no loaded ad behind, hence 0, 1, 0.
    EXPECT_THAT(served, ElementsAre(0, 1, 0));
}

// --- Consent ---

TEST(HouseAdConsent, the_form_is_asked_once_and_the_answer_kept_beside_the_progress) {
    test::TempDir dir;
    Log log;
    std::vector<std::string> heard;
    {
        // This client's life ends with the block, so the next one can learn the answer from
        // nothing but the store in `dir`.
        HouseAdClient client([] { return 0.0; }, [] { return true; });
        ASSERT_TRUE(client.openConsentStore(dir.path(), log).ok());
        EXPECT_FALSE(client.storedConsent());
        client.loadAndShowConsentFormIfRequired([&](const std::optional<AdError>& error) {
            heard.push_back(error ? error->message : "answered");
        });
        // The form appears within the call itself; only the answer to the callback has to wait.
        EXPECT_TRUE(client.consentFormShowing());
        EXPECT_FALSE(client.canRequestAds()) << "no ads before the player agrees";
        client.pump();
        EXPECT_THAT(heard, IsEmpty()) << "the form waits for the player";
        client.answerConsent(ConsentAnswer::Declined);
        EXPECT_FALSE(client.consentFormShowing());
        client.pump();
        // Declining is an answer like any other and reaches the callback without an error. What it
        // changes is canRequestAds().
        EXPECT_THAT(heard, ElementsAre("answered"));
        EXPECT_FALSE(client.canRequestAds());
    }
    HouseAdClient next([] { return 0.0; }, [] { return true; });
    ASSERT_TRUE(next.openConsentStore(dir.path(), log).ok());
    EXPECT_EQ(next.storedConsent(), ConsentAnswer::Declined);
    // The callback is still called at the next pump though no form is shown, so a game that goes
    // on from it does not get stuck.
    next.loadAndShowConsentFormIfRequired([&](const std::optional<AdError>&) { heard.push_back("asked again"); });
    EXPECT_FALSE(next.consentFormShowing()) << "answered once, never asked again";
    next.pump();
    EXPECT_THAT(heard, ElementsAre("answered", "asked again"));

    // The privacy entry shows the form again; the new answer replaces the old one.
    next.showPrivacyOptionsForm([&](const std::optional<AdError>&) { heard.push_back("privacy"); });
    EXPECT_TRUE(next.consentFormShowing());
    // The player's choice replaces the stored one at once, and the callback hears of it at the
    // pump.
    next.answerConsent(ConsentAnswer::Accepted);
    next.pump();
    EXPECT_THAT(heard, ElementsAre("answered", "asked again", "privacy"));
    EXPECT_TRUE(next.canRequestAds());
    // Covers both openings: neither a folder without a store nor one with a good store is worth a
    // log line.
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST(HouseAdConsent, a_damaged_consent_file_is_set_aside_and_the_form_asked_again) {
    test::TempDir dir;
    // Plain text where the store expects its database, under the name the store will look for.
    dir.write(std::string(ConsentStore::fileName), "this is no database, only text long enough to be read");
    Log log;
    HouseAdClient client([] { return 0.0; }, [] { return true; });
    // Opening still succeeds. The damage is told by one log line, not by the returned status, so a
    // broken file does not keep the game from starting.
    ASSERT_TRUE(client.openConsentStore(dir.path(), log).ok());
    EXPECT_FALSE(client.storedConsent());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], ::testing::HasSubstr("damaged"));
    client.setStoredConsent(ConsentAnswer::Accepted);
    // The first client is still alive here, so the answer has to be in the file as soon as
    // setStoredConsent() returns, not at the client's end.
    HouseAdClient next([] { return 0.0; }, [] { return true; });
    ASSERT_TRUE(next.openConsentStore(dir.path(), log).ok());
    EXPECT_EQ(next.storedConsent(), ConsentAnswer::Accepted);
}

TEST_F(AdClientTest, the_inspector_lists_the_ads_ready_and_reports_when_it_closes) {
    auto banner = client.createBanner("b", kBannerAdSize, AdPosition::Top);
    banner->load({});
    // The pump inside this helper also finishes the banner's load, so both ads are ready when the
    // inspector opens.
    auto rewarded = loadedRewarded();
    // The outer optional tells whether the callback came, the inner one whether it brought an
    // error. A single optional could not tell "not closed yet" from "closed without error".
    std::optional<std::optional<AdError>> answer;
    client.openAdInspector([&](const std::optional<AdError>& error) { answer = error; });
    EXPECT_TRUE(client.inspectorOpen());
    std::vector<std::string> listed;
    for (const LoadedAd& ad : client.loadedAds()) listed.push_back(std::string(toString(ad.format)) + " " + ad.adUnitId);
    EXPECT_THAT(listed, ElementsAre("banner b", "rewarded rewarded-unit"));
    // The inspector is still open, so this pump must not report anything.
    client.pump();
    EXPECT_FALSE(answer);
    client.closeInspector();
    client.pump();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
}

// --- Showing full-screen ads ---

TEST_F(AdClientTest, a_full_screen_ad_stays_until_the_player_closes_it_and_one_shows_at_a_time) {
    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<AppOpenAd> appOpen;
    client.loadInterstitial("i", {}, [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError>) { interstitial = std::move(ad); });
    client.loadAppOpen("a", {}, [&](std::unique_ptr<AppOpenAd> ad, std::optional<AdError>) { appOpen = std::move(ad); });
    client.pump();
    ASSERT_NE(interstitial, nullptr);
    ASSERT_NE(appOpen, nullptr);
    // Different prefixes, so the list shows which of the two ads was refused.
    interstitial->events = noteAll("interstitial");
    appOpen->events = noteAll("appOpen");

    interstitial->show();
    // Asked before any pump, so the first ad counts as showing from its show() call on. The second
    // is refused and not kept for later.
    appOpen->show();
    EXPECT_THAT(heard, IsEmpty());
    // A full minute passes and the interstitial has not closed by itself.
    pumpAfter(60);
    EXPECT_THAT(heard, ElementsAre("interstitial opened", "interstitial impression", "interstitial paid 0 USD",
                                   "appOpen failed to show: " + kAnotherAdShowingError.message));
    EXPECT_TRUE(client.closeFullScreen());
    EXPECT_FALSE(client.closeFullScreen()) << "nothing shows any more";
    pumpAfter(1.0 / 60);
    EXPECT_EQ(heard.back(), "interstitial closed");
    EXPECT_FALSE(appOpen->canShow()) << "a failed show spends the ad";
}

TEST_F(AdClientTest, a_rewarded_video_grants_after_five_real_seconds_once_and_not_if_closed_before) {
    struct Case {
        double closeAfter;
        int rewards;
    };
    // 4.99 is just short of the five seconds, 5.0 is exactly on them, and 30 shows that a long
    // watch does not grant again.
    for (Case c : {Case{4.99, 0}, Case{5.0, 1}, Case{30, 1}}) {
        SCOPED_TRACE(c.closeAfter);
        auto ad = loadedRewarded();
        int rewards = 0;
        ad->show([&](const Reward&) { ++rewards; });
        // The clock runs on from case to case, so the times are counted from this show and not
        // from zero.
        const double shownAt = now;
        // Frames of 1/60 s up to the close, as the game's pump sees them.
        while (now + 1.0 / 60 <= shownAt + c.closeAfter + 1e-9) pumpAfter(1.0 / 60);
        // Frames of 1/60 s do not land on every closing time: for 4.99 the loop stops after 299
        // frames, at about 4.983 s. This sets the exact moment and the pump below sees it.
        now = shownAt + c.closeAfter;
        client.pump();
        client.closeFullScreen();
        // Ten more seconds after the close, in which a late or a second reward would turn up.
        for (int i = 0; i < 600; ++i) pumpAfter(1.0 / 60);
        EXPECT_EQ(rewards, c.rewards);
    }
}

TEST_F(AdClientTest, an_ad_shows_once_and_a_second_show_fails) {
    auto ad = loadedRewarded();
    ad->events = noteAll("rewarded");
    int rewards = 0;
    ad->show([&](const Reward&) { ++rewards; });
    // Both shows count into the same variable, so a reward granted through the refused one would
    // raise it to 2.
    ad->show([&](const Reward&) { ++rewards; });
    EXPECT_FALSE(ad->canShow());
    pumpAfter(kRewardedWatchSeconds);
    client.closeFullScreen();
    pumpAfter(1);
    EXPECT_EQ(rewards, 1);
    // The refusal is heard by the same handle and does not disturb the show in progress, which
    // goes on to its reward and its close.
    EXPECT_THAT(heard, ElementsAre("rewarded opened", "rewarded impression", "rewarded paid 0 USD",
                                   "rewarded failed to show: " + kAdAlreadyShownError.message, "rewarded closed"));
}

// --- Destroying a client object is not the same as dropping its handle ---

TEST_F(AdClientTest, a_destroyed_banner_keeps_its_handle_and_hears_nothing_more) {
    auto banner = client.createBanner("b", kBannerAdSize, AdPosition::Bottom);
    banner->events.loaded = note("loaded");
    banner->load({});
    EXPECT_FALSE(banner->destroyed());
    // Destroyed while the load's answer is still waiting for a pump.
    banner->destroy();
    client.pump();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->destroyed());
    EXPECT_THAT(heard, IsEmpty()) << "the answer on its way is dropped";

    // Calls on a destroyed banner are still recorded, as the list at the end shows, but have no
    // effect.
    banner->load({});
    banner->show();
    client.pump();
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_THAT(client.shownBanners(), IsEmpty());
    EXPECT_THAT(callNames(client), ElementsAre("banner.create", "banner.load", "banner.destroy", "banner.load", "banner.show"));
}

TEST_F(AdClientTest, a_banner_is_on_screen_once_loaded_and_shown_and_counts_one_impression) {
    auto banner = client.createBanner("b", kMediumRectangleAdSize, AdPosition::BottomRight);
    banner->events.impression = note("impression");
    banner->events.click = note("click");
    banner->load({});
    // Hidden before it is loaded, so the pump loads it without putting it on screen or counting an
    // impression.
    banner->hide();
    client.pump();
    EXPECT_THAT(client.shownBanners(), IsEmpty());
    banner->show();
    // The banner to click is named by its size. The click needs no pump after show(): the banner
    // was loaded already, so it is on screen at once.
    client.clickBanner(kMediumRectangleAdSize);
    // Hiding and showing again must not count a second impression.
    banner->hide();
    banner->show();
    client.pump();
    ASSERT_EQ(client.shownBanners().size(), 1u);
    EXPECT_EQ(client.shownBanners()[0].size, kMediumRectangleAdSize);
    EXPECT_EQ(client.shownBanners()[0].position, AdPosition::BottomRight);
    EXPECT_THAT(heard, ElementsAre("impression", "click"));
}

TEST_F(AdClientTest, destroying_a_shown_ad_stops_its_events_and_takes_it_off_the_screen) {
    auto ad = loadedRewarded();
    ad->events = noteAll("rewarded");
    bool rewarded = false;
    ad->show([&](const Reward&) { rewarded = true; });
    // Delivers the opening events first, so that the end of the test can show that nothing
    // followed them.
    client.pump();
    ad->destroy();
    // The ad leaves the screen within destroy(), without a pump.
    EXPECT_FALSE(client.shownFullScreen());
    // Long enough for the reward, had the ad stayed. No closed event comes either: destroying is
    // not the player's close.
    pumpAfter(kRewardedWatchSeconds);
    EXPECT_TRUE(ad->destroyed());
    EXPECT_FALSE(ad->canShow());
    EXPECT_FALSE(rewarded);
    EXPECT_THAT(heard, ElementsAre("rewarded opened", "rewarded impression", "rewarded paid 0 USD"));
}

TEST_F(AdClientTest, dropping_a_handle_destroys_nothing_and_stops_its_events) {
    auto banner = client.createBanner("b", kBannerAdSize, AdPosition::Bottom);
    banner->events.loaded = note("banner loaded");
    banner->load({});
    auto ad = loadedRewarded();  // pumps: the banner is loaded
    ad->events = noteAll("rewarded");
    // Its opening events are still waiting for a pump when the handle is dropped below, so they
    // are never heard.
    ad->show({});
    banner.reset();
    ad.reset();
    // Dropping the handle takes the ad off the screen even though it does not count as destroying
    // it.
    EXPECT_FALSE(client.shownFullScreen());
    pumpAfter(kRewardedWatchSeconds);
    EXPECT_THAT(heard, ElementsAre("banner loaded"));
    // Destroying leaves a ".destroy" record, which is how the two are told apart here.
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
        // This deletes the handle that holds the running handler. The next line still reads `this`
        // and `said` from the handler, so the client has to keep the handler alive until it
        // returns.
        appOpen.reset();
        heard.push_back(said);
    };
    appOpen->show();
    client.pump();
    // The impression and paid events would follow the opening, but with the handle gone neither
    // this pump nor the one before may deliver them.
    client.pump();
    EXPECT_EQ(appOpen, nullptr);
    EXPECT_THAT(heard, ElementsAre("appOpen opened"));
}

TEST(HouseAdHandles, a_handle_that_outlives_its_client_does_nothing) {
    std::unique_ptr<BannerView> banner;
    std::unique_ptr<InterstitialAd> interstitial;
    {
        // Destroyed at the end of the block, while both handles live on outside it.
        HouseAdClient client([] { return 0.0; }, [] { return true; });
        client.setConsentWhenUnasked(ConsentAnswer::Accepted);
        client.network().latencySeconds = 0;
        banner = client.createBanner("b", kBannerAdSize, AdPosition::Centre);
        client.loadInterstitial("i", {}, [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError>) { interstitial = std::move(ad); });
        client.pump();
    }
    ASSERT_NE(interstitial, nullptr);
    // From here on the handles have no client behind them, so each of these calls must return
    // without reaching for it.
    banner->load({});
    banner->destroy();
    interstitial->show();
    // The handle keeps this state itself, so destroy() takes hold even without a client, while
    // show() on the other handle changes nothing here.
    EXPECT_TRUE(banner->destroyed());
    EXPECT_FALSE(interstitial->destroyed());
}

// --- Names that the game writes to its log or reads from scene data ---

TEST(AdTypes, positions_keep_the_clients_order_and_names) {
    // The index is the numeric value of the position, so reordering the enum breaks this test.
    // Data that stores positions as numbers would change its meaning in the same way.
    const char* names[] = {"top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "centre"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(toString(static_cast<AdPosition>(i)), names[i]) << i;
}

TEST(AdTypes, text_forms_of_states_and_errors) {
    EXPECT_EQ(toString(AppState::Background), "Background");
    EXPECT_EQ(toString(AppState::Foreground), "Foreground");
    // The message comes first and the code after it in brackets. PrintTo uses the same text for
    // failures.
    EXPECT_EQ(toString(AdError{3, "No fill."}), "No fill. (code 3)");
}

// --- The main-thread executor ---

TEST(MainThreadExecutor, runs_each_posted_action_once_in_order) {
    MainThreadExecutor executor;
    std::vector<int> ran;
    // `i` is captured by value, because the actions run after the loop has ended.
    for (int i = 1; i <= 3; ++i) executor.post([&ran, i] { ran.push_back(i); });
    EXPECT_THAT(ran, IsEmpty());
    executor.runPending();
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
    // Actions leave the queue when they run, so a second call finds nothing to do.
    executor.runPending();
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
}

TEST(MainThreadExecutor, an_action_posted_from_another_thread_after_idle_frames_runs_at_the_next_call) {
    MainThreadExecutor executor;
    // Runs without work come first, to show that they do not keep a later post from being noticed.
    executor.runPending();  // frames with nothing posted
    executor.runPending();
    bool ran = false;
    // The join makes sure that the post is done before runPending() looks, and lets a plain bool
    // be used without a lock.
    std::thread([&] { executor.post([&] { ran = true; }); }).join();
    executor.runPending();
    EXPECT_TRUE(ran);
}

TEST(MainThreadExecutor, an_action_posted_while_running_waits_for_the_next_run) {
    MainThreadExecutor executor;
    std::vector<std::string> ran;
    executor.post([&] {
        ran.push_back("first");
        // Posting from inside a running action must neither block nor lengthen the current run.
        // Otherwise an action that posts itself again would never let the frame end.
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
    // The posting threads never touch these vectors; the actions fill them inside runPending() on
    // this thread, so they need no lock.
    std::vector<int> fromA, fromB;
    auto poster = [&executor](std::vector<int>& into) {
        for (int i = 0; i < kPerThread; ++i) executor.post([&into, i] { into.push_back(i); });
    };
    std::thread a(poster, std::ref(fromA));
    // std::ref is needed because std::thread copies its arguments, and the poster takes the vector
    // by reference.
    std::thread b(poster, std::ref(fromB));
    a.join();
    b.join();
    EXPECT_THAT(fromA, IsEmpty()) << "nothing runs before the main thread asks";
    executor.runPending();
    // The numbers 0 to 1999 in order. The test holds each thread to its own order and says nothing
    // about how the two mix.
    std::vector<int> expected(kPerThread);
    for (int i = 0; i < kPerThread; ++i) expected[i] = i;
    EXPECT_EQ(fromA, expected);
    EXPECT_EQ(fromB, expected);
}

}  // namespace
}  // namespace hound
