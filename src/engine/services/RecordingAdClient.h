// The headless ad client: behaves like a well-behaved network, deterministically, and records
// every call the game makes, for the state dump and the tests.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AdClient.h"

namespace hound {

// One call of the game on the client or on a handle it gave out.
//
// `call` is one of:
//   "initialize"
//   "consent.update", "consent.form" (load and show the form if required), "consent.canRequestAds"
//   "banner.create", "banner.load", "banner.show", "banner.hide", "banner.destroy"
//   "interstitial.load", "interstitial.canShow", "interstitial.show", "interstitial.destroy"
//   "rewarded.load", "rewarded.canShow", "rewarded.show", "rewarded.destroy"
//   "appOpen.load", "appOpen.canShow", "appOpen.show", "appOpen.destroy"
//   "adInspector.open"
//   "appState.subscribe"
// Calls on a destroyed handle are recorded like any other; they just have no effect.
// Not recorded: `runOnMainThread` (it may come from any thread; what it runs shows in the calls
// it makes), `destroyed` (the handle's own bookkeeping), and the engine's `pump` and
// `raiseAppState`.
//
// `detail` names what the call is about:
//   banner.*          "<adUnitId> <width>x<height> <position>", e.g. "ca-app-pub-1/2 320x50 bottom"
//   interstitial.*, rewarded.*, appOpen.*   the ad unit id
//   consent.update    "tagForUnderAgeOfConsent=false" or "...=true"
//   others            empty
struct CallRecord {
    std::string call;
    double realTime = 0;  // seconds on the engine's real clock when the call was made
    std::string detail;
};

// How the simulated network answers. The outcome of a request is decided when the game makes it,
// from the settings of that moment, and delivered at the next pump.
struct RecordingAdClientSettings {
    std::optional<AdError> consentUpdateError;
    std::optional<AdError> consentFormError;
    bool canRequestAds = true;
    // When offline, consent updates and every load fail with `kOfflineAdError`, and
    // initialisation completes with a status that is not ready.
    bool online = true;
    std::optional<AdError> loadError;  // every load, banners included, fails with it
    bool loadsReturnNoAd = false;      // full-screen loads answer with neither ad nor error
    std::optional<AdError> showError;  // full-screen shows fail with it instead of opening
    double rewardAmount = 1.0;
    std::string rewardType = "reward";
    std::optional<AdValue> paidValue;  // when set, each full-screen impression is followed by paid
    std::optional<AdError> adInspectorError;
};

// The errors this client makes up itself. A real network refuses a request without an ad unit,
// and the game sends such requests when consent kept it from starting up.
inline const AdError kEmptyAdUnitError{1, "Ad unit id is empty."};
inline const AdError kOfflineAdError{2, "Network unreachable."};
// Showing an ad a second time, or after it failed to show.
inline const AdError kAdAlreadyShownError{3, "The ad has already been shown."};

// Timing, counted in pumps after the call (every answer waits for at least the next pump, and
// answers due at the same pump come in the order of the calls that caused them):
// - consent update, consent form, initialise, ad inspector, loads: answered at the next pump.
//   A load for an empty ad unit id fails with `kEmptyAdUnitError`; then offline, `loadError`,
//   `loadsReturnNoAd`, success.
// - a full-screen show: opened and impression (and paid) at the next pump; the reward (rewarded
//   ads) and closed at the pump after. A show that cannot happen raises failedToShow at the next
//   pump instead.
// - banners only ever raise loaded or failedToLoad: clicks and taps need a player.
// - `raiseAppState`: every subscriber hears it at the next pump.
// - `runOnMainThread`: runs at the next pump, before that pump's answers. Work posted by an
//   answer, and the answers to calls made by such work, wait for the pump after.
// A destroyed or dropped handle receives nothing more, also not what was already on its way.
// Handles may outlive the client; their calls then do nothing.
class RecordingAdClient final : public AdClient {
public:
    // `realTime`: seconds on the engine's real clock, read for each record.
    explicit RecordingAdClient(std::function<double()> realTime, RecordingAdClientSettings settings = {});
    ~RecordingAdClient() override;
    RecordingAdClient(const RecordingAdClient&) = delete;
    RecordingAdClient& operator=(const RecordingAdClient&) = delete;

    void initialize(InitializeCallback onComplete) override;
    void updateConsentInfo(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) override;
    void loadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;
    bool canRequestAds() const override;
    std::unique_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                             AdPosition position) override;
    void loadInterstitial(std::string_view adUnitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> onLoaded) override;
    void loadRewarded(std::string_view adUnitId, const AdRequest& request,
                      LoadCallback<RewardedAd> onLoaded) override;
    void loadAppOpen(std::string_view adUnitId, const AdRequest& request,
                     LoadCallback<AppOpenAd> onLoaded) override;
    void openAdInspector(InspectorCallback onClosed) override;
    void subscribeAppStateChanges(AppStateListener listener) override;
    void runOnMainThread(std::function<void()> action) override;
    void pump() override;

    // Read at each call; tests and scenarios may change them at any time.
    RecordingAdClientSettings& settings();

    // The engine raises these when the window loses or gains focus.
    void raiseAppState(AppState state);

    // Valid until the client is destroyed; grows with each call.
    const std::vector<CallRecord>& calls() const;

    // What the client shares with the handles it gives out, so that a handle can outlive it.
    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace hound
