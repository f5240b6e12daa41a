/*
 * Runs the game's ads through the engine's AdClient: two banners, an interstitial, a rewarded
 * video and an app-open ad. Start() leads, after consent unless in test mode, to
 * HandleInitCompleteAction(), which picks the unit ids and then sends the first requests.
 * Full-screen ads arrive in callbacks that attach handlers and store them, and closing one
 * requests the next. Real and dummy rewards meet in GiveReward(), where flags of the level's HUD
 * decide what is paid. Callbacks hold a Ref to the controller and test it, since they can arrive
 * after it is gone.
 */
#include "ads/GoogleAdMobControllerM.h"

#include <cmath>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdClient.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/CoinsStore.h"
#include "frontend/SavedKeys.h"
#include "level/GraphicsControls.h"

namespace hound {

namespace {

// enumNames() hands these out without values, so a name's place in the table is what ties it to a
// position.
constexpr std::string_view kAdPositionNames[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                                 "BottomLeft", "BottomRight", "Centre"};

// The menu's rewarded video pays this many bones.
constexpr int kMenuRewardBones = 50;
// A loaded app-open ad is shown for this long, on the local clock.
constexpr std::time_t APPOPEN_TIMEOUT = 4 * 60 * 60;
// The test mode's dummy rewarded ad counts this many game seconds before it grants.
constexpr float kDummyRewardSeconds = 1;

// The network's published test units.
const GoogleAdMobControllerM::AdsIds kTestIds{"hound-test-app", "ca-app-pub-3940256099942544/6300978111",
                                              "ca-app-pub-3940256099942544/1033173712",
                                              "ca-app-pub-3940256099942544/5224354917",
                                              "ca-app-pub-3940256099942544/3419835294"};

AdClient& ads() { return engine().system<Services>().ads(); }

// A default request: no keywords, no extras.
AdRequest CreateAdRequest() { return {}; }

// "{0} (currency: {1}, value: {2}" with the paid value's integer value.
std::string paidText(std::string_view what, const AdValue& value) {
    return std::string(what) + " (currency: " + value.currencyCode + ", value: " + std::to_string(value.value);
}

// A real number in its shortest default text form: 1 reads "1", 2.5 reads "2.5".
std::string realText(double amount) {
    std::ostringstream out;
    out << amount;
    return out.str();
}

}  // namespace

std::span<const std::string_view> enumNames(AdPosition) { return kAdPositionNames; }

void GoogleAdMobControllerM::AdsIds::fields(FieldVisitor& v) {
    v("AppId", AppId);
    v("BannerId", BannerId);
    v("InterstitialId", InterstitialId);
    v("RewardedId", RewardedId);
    v("AppOpenId", AppOpenId);
}

// Members shared by the whole class, visited apart from those of one object: the surviving
// controller and whether the client has started.
void GoogleAdMobControllerM::staticFields(FieldVisitor& v) {
    v("Instance", Instance);
    v("pluginInitialized", pluginInitialized);
}

// Covers the configured values, the status labels and the event lists. The loaded ads, currentIds
// and the app-open expiry are left out; start-up and the load callbacks fill them again.
void GoogleAdMobControllerM::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("AndroidIds", AndroidIds);
    v("BannerAdPosition", BannerAdPosition);
    v("RecBannerAdPosition", RecBannerAdPosition);
    v("TestAds", TestAds);
    v("ShowBannerFromGameLaunching", ShowBannerFromGameLaunching);
    v("IsAppOpenAd", IsAppOpenAd);
    v("RamRangeToRestrictAds", RamRangeToRestrictAds);
    v("BannerStatusText", BannerStatusText);
    v("InterstitialStatusText", InterstitialStatusText);
    v("RewardedStatusText", RewardedStatusText);
    v("DummyRewardedAd", DummyRewardedAd);
    v("IsPrint", IsPrint);
    v("OnAdLoadedEvent", OnAdLoadedEvent);
    v("OnAdFailedToLoadEvent", OnAdFailedToLoadEvent);
    v("OnAdOpeningEvent", OnAdOpeningEvent);
    v("OnAdClosedEvent", OnAdClosedEvent);
}

// Binds names to methods, so that they can be called by name. The strings are the interface here:
// renaming a C++ method leaves callers alone as long as its string stays.
void GoogleAdMobControllerM::methods(MethodRegistrar& r) {
    r("RequestBannerAd", &GoogleAdMobControllerM::RequestBannerAd);
    r("ShowBanner", &GoogleAdMobControllerM::ShowBanner);
    r("HideBanner", &GoogleAdMobControllerM::HideBanner);
    r("DestroyBannerAd", &GoogleAdMobControllerM::DestroyBannerAd);
    r("RequestRectBannerAd", &GoogleAdMobControllerM::RequestRectBannerAd);
    r("ShowRectBanner", &GoogleAdMobControllerM::ShowRectBanner);
    r("HideRectBanner", &GoogleAdMobControllerM::HideRectBanner);
    r("RequestAndLoadInterstitialAd", &GoogleAdMobControllerM::RequestAndLoadInterstitialAd);
    r("ShowInterstitialAd", &GoogleAdMobControllerM::ShowInterstitialAd);
    r("DestroyInterstitialAd", &GoogleAdMobControllerM::DestroyInterstitialAd);
    r("RequestAndLoadRewardedAd", &GoogleAdMobControllerM::RequestAndLoadRewardedAd);
    r("ShowRewardedAd", &GoogleAdMobControllerM::ShowRewardedAd);
    r("GiveReward", &GoogleAdMobControllerM::GiveReward);
    r("RequestAndLoadAppOpenAd", &GoogleAdMobControllerM::RequestAndLoadAppOpenAd);
    r("DestroyAppOpenAd", &GoogleAdMobControllerM::DestroyAppOpenAd);
    r("ShowAppOpenAd", &GoogleAdMobControllerM::ShowAppOpenAd);
    r("OpenAdInspector", &GoogleAdMobControllerM::OpenAdInspector);
    r("ShowPrivacyOptions", &GoogleAdMobControllerM::ShowPrivacyOptions);
}

// --- creation and start-up ----------------------------------------------------------------

void GoogleAdMobControllerM::Awake() {
    // The controller of the first scene serves the whole run; the copy that every
    // later load of a scene brings along goes at once.
    if (Instance && Instance.get() != this) {
        // Gone at the end of the frame; until then it must not start a second consent flow.
        setEnabled(false);
        Destroy(&gameObject());
        return;
    }
    // Claimed in Awake, so that a copy arriving with a later scene finds it and removes itself.
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

// Test mode goes straight to the client. Otherwise the route is consent info, then the form if one
// is required, then the client, with each stage started from the callback of the one before.
void GoogleAdMobControllerM::Start() {
    if (TestAds) {
        initializeClient();
    } else {
        Ref<GoogleAdMobControllerM> self(this);
        ads().updateConsentInfo(ConsentRequestParameters{.tagForUnderAgeOfConsent = false},
                                [self](const std::optional<AdError>& error) {
                                    if (self) self->OnConsentInfoUpdated(error);
                                });
    }
    if (IsAppOpenAd) {
        Ref<GoogleAdMobControllerM> self(this);
        // Subscribed without waiting for consent or a loaded ad. An early return to the foreground
        // does no harm, because ShowAppOpenAd() checks that an ad is available.
        ads().subscribeAppStateChanges([self](AppState state) {
            if (self) self->OnAppStateChanged(state);
        });
    }
    // From here on nothing of the game writes to the log.
    engine().log.setEnabled(false);
}

// An error ends the start-up here, without a client and without requests. ShowPrivacyOptions() can
// still start the client later.
void GoogleAdMobControllerM::OnConsentInfoUpdated(const std::optional<AdError>& error) {
    if (error) {
        engine().log.line(toString(*error));
        return;
    }
    Ref<GoogleAdMobControllerM> self(this);
    ads().loadAndShowConsentFormIfRequired([self](const std::optional<AdError>& formError) {
        if (!self) return;
        if (formError) {
            engine().log.line(toString(*formError));
            return;
        }
        // Asked after the form is done, because the player's answer decides it; a form that closes
        // without error is not yet consent.
        if (ads().canRequestAds()) self->initializeClient();
    });
}

// Lets the player change the consent given earlier. If the client is already running, a new answer
// starts nothing here.
void GoogleAdMobControllerM::ShowPrivacyOptions() {
    Ref<GoogleAdMobControllerM> self(this);
    ads().showPrivacyOptionsForm([self](const std::optional<AdError>& formError) {
        if (!self) return;
        if (formError) {
            engine().log.line(toString(*formError));
            return;
        }
        // Consent given only now starts the client, as the first answer would have.
        if (!pluginInitialized && ads().canRequestAds()) self->initializeClient();
    });
}

// Needs both a network and consent. The start-up path asks for consent alone, so being offline
// does not keep the client from initializing.
bool GoogleAdMobControllerM::CanRequestAds() {
    return engine().system<Platform>().internetReachable && ads().canRequestAds();
}

// Reached from three places: Start() in test mode, the consent form and the privacy form. The
// result comes back through HandleInitCompleteAction().
void GoogleAdMobControllerM::initializeClient() {
    Ref<GoogleAdMobControllerM> self(this);
    ads().initialize([self](const InitializationStatus& status) {
        if (self) self->HandleInitCompleteAction(status);
    });
}

// The ids are chosen before the task below is queued, since the requests in it read currentIds.
// The status passed in is not examined.
void GoogleAdMobControllerM::HandleInitCompleteAction(const InitializationStatus&) {
    if (TestAds) {
        ownIds = kTestIds;
        // currentIds points into this object in both cases, either at the copied test ids or at
        // the configured ones, so it needs no freeing.
        currentIds = &ownIds;
    } else {
        currentIds = &AndroidIds;
    }
    Ref<GoogleAdMobControllerM> self(this);
    // The callback may come on a thread of the ad library, while the requests touch game objects
    // and labels, so they are moved to the main thread.
    ads().runOnMainThread([self] {
        if (!self) return;
        // Set before the requests go out and whatever becomes of them: it tells that the client is
        // up, not that an ad has loaded.
        pluginInitialized = true;
        self->RequestBannerAd();
        self->RequestRectBannerAd();
        self->RequestAndLoadInterstitialAd();
        self->RequestAndLoadRewardedAd();
        if (self->IsAppOpenAd) self->RequestAndLoadAppOpenAd();
    });
}

// --- diagnostics and the event table ---------------------------------------------------------

void GoogleAdMobControllerM::PrintStatus(std::string_view message) {
    if (IsPrint) engine().log.line(message);
}

void GoogleAdMobControllerM::label(Text* status, std::string_view text) {
    // `status` may be null; the rectangle banner passes none.
    if (IsPrint && status) status->text = std::string(text);
}

// Builds the handlers for either banner. They outlive this call, so they capture `kind` as a
// string of their own and the label as a Ref, which is resolved when the event fires.
BannerEvents GoogleAdMobControllerM::bannerEvents(std::string_view kind, Text* status) {
    Ref<GoogleAdMobControllerM> self(this);
    Ref<Text> statusRef(status);
    const std::string k(kind);
    // Has to equal the text RequestBannerAd() passes; it limits the "banner loaded" label to that
    // banner.
    const bool standard = kind == "Banner";
    BannerEvents e;
    e.loaded = [self, statusRef, k, standard] {
        if (!self) return;
        self->PrintStatus(k + " ad loaded.");
        // Both banners raise the same event list, so a listener cannot tell from it which one has
        // loaded.
        invokeAll(self->OnAdLoadedEvent);
        if (standard) self->label(statusRef.get(), "banner loaded");
    };
    e.failedToLoad = [self, statusRef, k](const AdError& error) {
        if (!self) return;
        const std::string text = k + " ad failed to load with error: " + error.message;
        self->PrintStatus(text);
        // Shared with the other banner as well. The full-screen ads do not raise it when a load
        // fails; their load callbacks only print and label.
        invokeAll(self->OnAdFailedToLoadEvent);
        self->label(statusRef.get(), text);
    };
    e.impression = [self, k] {
        if (self) self->PrintStatus(k + " ad recorded an impression.");
    };
    e.click = [self, k] {
        if (self) self->PrintStatus(k + " ad recorded a click.");
    };
    e.fullScreenOpened = [self, k] {
        if (!self) return;
        self->PrintStatus(k + " ad opening.");
        invokeAll(self->OnAdOpeningEvent);
    };
    e.fullScreenClosed = [self, k] {
        if (!self) return;
        self->PrintStatus(k + " ad closed.");
        invokeAll(self->OnAdClosedEvent);
    };
    e.paid = [self, k](const AdValue& value) {
        if (self) self->PrintStatus(paidText(k + " ad received a paid event.", value));
    };
    return e;
}

// Builds the handlers shared by the interstitial, rewarded and app-open ads. `reload` is the
// request method of that kind, which makes the cycle of show, close and load run without further
// calls.
FullScreenEvents GoogleAdMobControllerM::fullScreenEvents(std::string_view kind,
                                                          void (GoogleAdMobControllerM::*reload)()) {
    Ref<GoogleAdMobControllerM> self(this);
    // Has to match the text that RequestAndLoadAppOpenAd() passes, down to the small "o".
    const std::string k(kind);
    // The app-open ad's lines read a little differently from the others'.
    const bool appOpen = kind == "App open";
    FullScreenEvents e;
    e.opened = [self, k, appOpen] {
        if (!self) return;
        self->PrintStatus(k + (appOpen ? " ad opened." : " ad opening."));
        invokeAll(self->OnAdOpeningEvent);
    };
    // A full-screen ad can be shown once, so closing it fetches the next. Listeners are told
    // first, before the reload begins.
    e.closed = [self, k, reload] {
        if (!self) return;
        self->PrintStatus(k + " ad closed.");
        invokeAll(self->OnAdClosedEvent);
        (self.get()->*reload)();
    };
    e.impression = [self, k] {
        if (self) self->PrintStatus(k + " ad recorded an impression.");
    };
    e.click = [self, k] {
        if (self) self->PrintStatus(k + " ad recorded a click.");
    };
    // Prints only: a failed show raises no event and starts no reload.
    e.failedToShow = [self, k](const AdError& error) {
        if (self) self->PrintStatus(k + " ad failed to show with error: " + error.message);
    };
    e.paid = [self, k](const AdValue& value) {
        if (self) self->PrintStatus(paidText(k + " ad received a paid event.", value));
    };
    return e;
}

// --- the standard banner ------------------------------------------------------------------

void GoogleAdMobControllerM::RequestBannerAd() {
    // The old banner is destroyed before its handle is overwritten, so two never share the
    // position.
    if (bannerView) bannerView->destroy();
    bannerView = ads().createBanner(currentIds->BannerId, kBannerAdSize, BannerAdPosition);
    // Handlers go in before load(), so that a quick answer is not missed.
    bannerView->events = bannerEvents("Banner", BannerStatusText.get());
    bannerView->load(CreateAdRequest());
    if (!ShowBannerFromGameLaunching) bannerView->hide();  // it loads hidden
}

// With no banner yet, this starts a request, and ShowBannerFromGameLaunching decides whether the
// new one stays hidden.
void GoogleAdMobControllerM::ShowBanner() {
    if (bannerView)
        bannerView->show();
    else
        RequestBannerAd();
}

void GoogleAdMobControllerM::HideBanner() {
    if (bannerView) bannerView->hide();
}

void GoogleAdMobControllerM::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
}

// --- the rectangle banner ------------------------------------------------------------------

void GoogleAdMobControllerM::RequestRectBannerAd() {
    if (recBannerView) recBannerView->destroy();
    // Uses the same unit id as the standard banner; size and position tell the two apart.
    recBannerView = ads().createBanner(currentIds->BannerId, kMediumRectangleAdSize, RecBannerAdPosition);
    recBannerView->events = bannerEvents("Rec Banner", nullptr);
    recBannerView->load(CreateAdRequest());
    recBannerView->hide();  // always loads hidden: it shows at the next ShowRectBanner
}

// The first call without a banner only loads one, and a later call shows it. That first call also
// requests the standard banner if it is missing and meant to show from launch.
void GoogleAdMobControllerM::ShowRectBanner() {
    if (recBannerView) {
        recBannerView->show();
        return;
    }
    RequestRectBannerAd();
    if (ShowBannerFromGameLaunching && !bannerView) RequestBannerAd();
}

void GoogleAdMobControllerM::HideRectBanner() {
    if (recBannerView) recBannerView->hide();
}

// --- the interstitial -----------------------------------------------------------------------

bool GoogleAdMobControllerM::interstitialsAllowed() const {
    // The limit is inclusive: with 2048 configured, a device reporting 2048 MB gets interstitials
    // and one reporting 2047 does not. Banners, rewarded and app-open ads do not ask this.
    return engine().system<Platform>().systemMemoryMB >= RamRangeToRestrictAds;
}

void GoogleAdMobControllerM::RequestAndLoadInterstitialAd() {
    if (!interstitialsAllowed()) return;
    // The old ad is freed at once; its handle stays until a new ad arrives.
    if (interstitialAd) interstitialAd->destroy();
    Ref<GoogleAdMobControllerM> self(this);
    // Three outcomes are told apart: an error, no error but no ad, and an ad. The first two leave
    // the stored handle as it is.
    ads().loadInterstitial(currentIds->InterstitialId, CreateAdRequest(),
                           [self](std::unique_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                               if (!self) return;
                               Text* status = self->InterstitialStatusText.get();
                               if (error) {
                                   const std::string text =
                                       "Interstitial ad failed to load with error: " + error->message;
                                   self->PrintStatus(text);
                                   self->label(status, text);
                               } else if (!ad) {
                                   self->PrintStatus("Interstitial ad failed to load.");
                                   self->label(status, "Interstitial ad failed to load.");
                               } else {
                                   self->PrintStatus("Interstitial ad loaded.");
                                   self->label(status, "Interstitial ad loaded");
                                   // Attached before the ad is stored, so an ad that can be shown
                                   // already has the handler that loads its successor.
                                   ad->events = self->fullScreenEvents(
                                       "Interstitial", &GoogleAdMobControllerM::RequestAndLoadInterstitialAd);
                                   // Replaces the handle kept from the previous ad, which is
                                   // released here.
                                   self->interstitialAd = std::move(ad);
                               }
                           });
}

// If no ad is ready, this call shows nothing and loads one for a later call. The memory check
// comes first, so a restricted device neither shows nor loads.
void GoogleAdMobControllerM::ShowInterstitialAd() {
    if (!interstitialsAllowed()) return;
    if (interstitialAd && interstitialAd->canShow())
        interstitialAd->show();
    else
        RequestAndLoadInterstitialAd();
}

void GoogleAdMobControllerM::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
}

// --- the rewarded ad -------------------------------------------------------------------------

void GoogleAdMobControllerM::RequestAndLoadRewardedAd() {
    Ref<GoogleAdMobControllerM> self(this);
    // Unlike the interstitial, the stored ad is not destroyed first; it stays in place until the
    // new one replaces it below.
    ads().loadRewarded(currentIds->RewardedId, CreateAdRequest(),
                       [self](std::unique_ptr<RewardedAd> ad, std::optional<AdError> error) {
                           if (!self) return;
                           // Looked up when the answer arrives, since the label may have gone with
                           // its scene in the meantime.
                           Text* status = self->RewardedStatusText.get();
                           if (error) {
                               const std::string text = "Rewarded ad failed to load with error: " + error->message;
                               self->PrintStatus(text);
                               self->label(status, text);
                           } else if (!ad) {
                               self->PrintStatus("Rewarded ad failed to load.");
                               self->label(status, "Rewarded ad failed to load.");
                           } else {
                               self->PrintStatus("Rewarded ad loaded.");
                               self->label(status, "rewarded ad loaded");
                               ad->events = self->fullScreenEvents("Rewarded",
                                                                   &GoogleAdMobControllerM::RequestAndLoadRewardedAd);
                               // Ownership passes to the controller, and the previous rewarded ad
                               // is released.
                               self->rewardedAd = std::move(ad);
                           }
                       });
}

// The reward comes through the callback given to show(), apart from the closed event, so closing
// an ad does not pay by itself.
void GoogleAdMobControllerM::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->canShow()) {
        Ref<GoogleAdMobControllerM> self(this);
        rewardedAd->show([self](const Reward& reward) {
            if (!self) return;
            // The amount from the network is only printed. GiveReward() decides what the player
            // gets.
            self->PrintStatus("Rewarded ad granted a reward: " + realText(reward.amount));
            self->GrantRewards();
        });
        return;
    }
    // Nothing ready: ask for one. Outside test mode the player sees nothing and earns nothing now.
    RequestAndLoadRewardedAd();
    // The dummy runs beside the request just made and does not wait for it.
    if (TestAds) StartCoroutine(ShowTestingRewardedTestAd());
}

Routine GoogleAdMobControllerM::ShowTestingRewardedTestAd() {
    // The dummy plays also over a paused game: it runs the clock it waits on.
    engine().time.setTimeScale(1);
    // Stays true from here until the reward has been paid.
    givingReward = true;
    // The copy is made before the lookups by name below, so that objects it brings along can be
    // found.
    dummyRewardedAd = &Instantiate(*DummyRewardedAd.get());
    Text* remaining = nullptr;
    if (GameObject* g = GameObject::Find("rewardRemainingTime")) remaining = g->GetComponent<Text>();
    if (GameObject* g = GameObject::Find("Close ad btn")) {
        // Hidden while the second runs, so the dummy cannot be closed before it pays. The
        // reference is kept in closeButton to switch the button on again after the wait.
        g->SetActive(false);
        closeButton = g->GetComponent<Button>();
        Ref<GoogleAdMobControllerM> self(this);
        closeButton->AddListener([self] {
            if (self) self->ButtonClicked();
        });
    }
    co_await WaitForSeconds{kDummyRewardSeconds};
    if (remaining) remaining->text = "Reward Granted";
    if (closeButton) closeButton->gameObject().SetActive(true);
    // Same path as a real ad, so test mode exercises the same choice of reward.
    GrantRewards();
    givingReward = false;
    co_await NextFrame{};
}

// The check covers a click that comes when the dummy is already gone.
void GoogleAdMobControllerM::ButtonClicked() {
    if (dummyRewardedAd) Destroy(dummyRewardedAd.get());
}

void GoogleAdMobControllerM::GrantRewards() {
    engine().log.line("rewards Granted");
    GiveReward();
}

// Picks one of three rewards, in this order: double the bones of a cleared level, continue a lost
// game, or pay 50 bones. The first two need a level HUD; without one their flags are passed over
// and the 50 bones are paid.
void GoogleAdMobControllerM::GiveReward() {
    SettingsStore& saved = engine().store();
    GraphicsControls* hud = GraphicsControls::instance.get();
    if (GraphicsControls::isget2x && hud) {
        // The cleared panel's bones once more, and the panel shows the doubled score.
        hud->levelclearedscore->text = std::to_string(static_cast<long long>(std::floor(2 * hud->a)));
        // `a` is added once, not twice, although the panel shows the double. With a = 120, 300
        // bones saved and b = 10, the new total is 430.
        const float sum = hud->a + static_cast<float>(saved.get(prefs::kCoins)) + hud->b;
        saved.set(prefs::kCoins, wholeBones(sum));
        hud->X2button->SetActive(false);
        // Cleared so that the next reward is judged afresh and does not double the same level
        // again.
        GraphicsControls::isget2x = false;
    } else if (GraphicsControls::iscontinueGame && hud) {
        hud->watchvideo();
        // Cleared for the same reason: one video buys one continuation.
        GraphicsControls::iscontinueGame = false;
    } else {
        // Added in double, so that a large saved count cannot wrap before wholeBones() takes the
        // sum. 300 bones become 350.
        saved.set(prefs::kCoins, wholeBones(static_cast<double>(saved.get(prefs::kCoins)) + kMenuRewardBones));
        saved.save();
        // The shop may not be open. Its display is refreshed after the new total is stored, so it
        // reads the right number.
        if (CoinsStore* shop = CoinsStore::instance.get()) shop->updatecoins();
    }
    engine().log.line("give reward to user after watching Ad");
}

// --- the app-open ad ---------------------------------------------------------------------------

void GoogleAdMobControllerM::RequestAndLoadAppOpenAd() {
    PrintStatus("Requesting App Open ad.");
    // Drops the old ad together with its handle, so no app-open ad counts as available while the
    // new one loads.
    if (appOpenAd) DestroyAppOpenAd();
    Ref<GoogleAdMobControllerM> self(this);
    ads().loadAppOpen(currentIds->AppOpenId, CreateAdRequest(),
                      [self](std::unique_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                          if (!self) return;
                          if (error) {
                              self->PrintStatus("App open ad failed to load with error: " + error->message);
                          } else if (!ad) {
                              self->PrintStatus("App open ad failed to load.");
                          } else {
                              self->PrintStatus("App Open ad loaded. Please background the app and return.");
                              // Counted from the moment of loading, not from the request: an ad
                              // that arrives at 10:00 can be shown until just before 14:00.
                              self->appOpenExpireTime = engine().system<Platform>().localNow() + APPOPEN_TIMEOUT;
                              ad->events = self->fullScreenEvents("App open",
                                                                  &GoogleAdMobControllerM::RequestAndLoadAppOpenAd);
                              self->appOpenAd = std::move(ad);
                          }
                      });
}

// Also clears the handle, so a second call returns at once.
void GoogleAdMobControllerM::DestroyAppOpenAd() {
    if (!appOpenAd) return;
    appOpenAd->destroy();
    appOpenAd.reset();
}

// Three conditions: an ad is held, the client says it can be shown, and it has not expired. At the
// exact expiry time it is already too old.
bool GoogleAdMobControllerM::IsAppOpenAdAvailable() const {
    return appOpenAd && appOpenAd->canShow() && engine().system<Platform>().localNow() < appOpenExpireTime;
}

// Does nothing if no ad is available, so it can be called on each return to the game.
void GoogleAdMobControllerM::ShowAppOpenAd() {
    if (IsAppOpenAdAvailable()) appOpenAd->show();
}

// Coming to the foreground shows the app-open ad; other changes are only logged. The work is
// queued for the main thread because the notice may come on another one, and `state` is captured
// by value since this call has ended by then.
void GoogleAdMobControllerM::OnAppStateChanged(AppState state) {
    engine().log.line("App State is " + std::string(toString(state)));
    Ref<GoogleAdMobControllerM> self(this);
    ads().runOnMainThread([self, state] {
        if (self && state == AppState::Foreground) self->ShowAppOpenAd();
    });
}

// --- the ad inspector --------------------------------------------------------------------------

void GoogleAdMobControllerM::OpenAdInspector() {
    Ref<GoogleAdMobControllerM> self(this);
    // The callback gets an error or nothing, and both results are printed only while IsPrint is
    // set.
    ads().openAdInspector([self](const std::optional<AdError>& error) {
        if (!self) return;
        if (error)
            self->PrintStatus("ad Inspector failed to open with error: " + toString(*error));
        else
            self->PrintStatus("Ad Inspector opened successfully.");
    });
}

}  // namespace hound
