// Our ad client: a house-ad network of our own that serves promotions of the game's dogs and
// levels, the consent form's answer, and what the screen shows of the ads. Every call the game
// makes is recorded, for the state dump and the tests.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Status.h"
#include "engine/services/AdClient.h"
#include "engine/services/ConsentStore.h"

namespace hound {

class Log;

// One call of the game on the client or on a handle it gave out.
//
// `call` is one of:
//   "initialize"
//   "consent.update", "consent.form" (load and show the form if required), "consent.canRequestAds",
//   "consent.privacyOptions"
//   "banner.create", "banner.load", "banner.show", "banner.hide", "banner.destroy"
//   "interstitial.load", "interstitial.canShow", "interstitial.show", "interstitial.destroy"
//   "rewarded.load", "rewarded.canShow", "rewarded.show", "rewarded.destroy"
//   "appOpen.load", "appOpen.canShow", "appOpen.show", "appOpen.destroy"
//   "adInspector.open"
//   "appState.subscribe"
// Calls on a destroyed handle are recorded like any other; they just have no effect.
// Not recorded: `runOnMainThread` (it may come from any thread; what it runs shows in the calls
// it makes), `destroyed` (the handle's own bookkeeping), and what the engine, the screen and the
// runner do (`pump`, the player's answers and closes, `raiseAppState`).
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

// A promotion the network serves: its name (shown in the ad inspector) and its two pictures,
// a 320 × 50 strip for banners and a 300 × 250 poster for the rectangle and full-screen ads.
struct HouseAdCreative {
    std::string name;
    std::filesystem::path bannerFile;
    std::filesystem::path posterFile;
};

// How the network answers a load: with an ad, with an error, or with neither (no fill).
enum class HouseAdAnswer { Fill, NoFill, Error };

// Read when the game makes a request: a request answers as the settings of that moment say.
struct HouseAdNetworkSettings {
    HouseAdAnswer answer = HouseAdAnswer::Fill;
    double latencySeconds = 0.5;  // real seconds from a load or initialise to its answer
};

// The errors of this client. A load without an ad unit id is refused, as a real network does;
// the game sends such loads when consent kept it from starting up.
inline const AdError kEmptyAdUnitError{1, "Ad unit id is empty."};
inline const AdError kOfflineAdError{2, "Network unreachable."};
inline const AdError kAdAlreadyShownError{3, "The ad has already been shown."};
inline const AdError kConsentDeclinedError{4, "The player has not agreed to ads."};
inline const AdError kNetworkAdError{5, "The house-ad network answered with an error."};
inline const AdError kAnotherAdShowingError{6, "Another full-screen ad is showing."};
inline const AdError kCreativeUnreadableError{7, "The ad's picture cannot be read."};

// A rewarded video grants its reward after this many seconds of real time on screen.
inline constexpr double kRewardedWatchSeconds = 5;

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
// "banner", "interstitial", "rewarded", "app open".
std::string_view toString(AdFormat format);

// What the screen shows of the ads (drawn by the ad screen of the menu scene).
struct ShownBanner {
    AdSize size;
    AdPosition position;
    int creative = -1;  // index into the inventory; -1: the inventory was empty
};
struct ShownFullScreen {
    AdFormat format;
    int creative = -1;
    double shownAt = 0;  // real seconds
    bool rewardGranted = false;
};
// A loaded ad, as the ad inspector lists it.
struct LoadedAd {
    AdFormat format;
    std::string adUnitId;
    int creative = -1;
};

// Timing. Every request goes to the network's own thread, which works out the answer and its
// callbacks; the handlers themselves run on the main thread, in `pump`, which the engine calls at
// the start of each frame. A pump waits for every answer due by the engine's real clock at that
// moment and runs them in the order of their due times, then of the calls that caused them, so a
// headless run is exactly repeatable however the threads are scheduled.
// - consent update, consent form (when answered already), inspector close, app-state changes:
//   due at once, so answered at the next pump;
// - initialise, loads (banners' too): due after the network's latency;
// - a full-screen show: opened, impression and paid due at once; a rewarded ad's reward
//   `kRewardedWatchSeconds` later if the ad still shows then; closed when the player closes it;
// - a banner: impression and paid when it is first on screen after its load;
// - `runOnMainThread`: at the next pump, before that pump's answers. Calls made by work run in a
//   pump are answered at a later pump.
// A destroyed or dropped handle receives nothing more, also not what was already on its way.
// Handles may outlive the client; their calls then do nothing.
class HouseAdClient final : public AdClient {
public:
    // `realTime`: seconds on the engine's real clock; `online`: whether the internet is reachable.
    HouseAdClient(std::function<double()> realTime, std::function<bool()> online);
    ~HouseAdClient() override;
    HouseAdClient(const HouseAdClient&) = delete;
    HouseAdClient& operator=(const HouseAdClient&) = delete;

    void initialize(InitializeCallback onComplete) override;
    void updateConsentInfo(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) override;
    void loadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;
    bool canRequestAds() const override;
    void showPrivacyOptionsForm(ConsentCallback onDismissed) override;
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

    // --- consent -----------------------------------------------------------------------------
    // Reads the stored answer from `dir`; without it (or before it) nothing is remembered
    // between runs. Failed, naming the file, when it cannot be opened.
    Status openConsentStore(const std::filesystem::path& dir, Log& log);
    // Replaces the stored answer (none: the form is asked again).
    void setStoredConsent(std::optional<ConsentAnswer> answer);
    // What counts while the player has not answered: none shows the form (the game's own runs);
    // headless runs take an acceptance, so that the form does not stand in every scenario's way.
    void setConsentWhenUnasked(std::optional<ConsentAnswer> answer);
    std::optional<ConsentAnswer> storedConsent() const;
    // The answer that counts at launch: the stored one, else what counts while unasked;
    // none: the form will be asked.
    std::optional<ConsentAnswer> launchConsent() const;
    // The consent form is up and waits for the player.
    bool consentFormShowing() const;
    // The player's answer on the form: kept at once, and the form goes.
    void answerConsent(ConsentAnswer answer);

    // --- the network -------------------------------------------------------------------------
    // Read at each request; tests and scenarios may change them at any time.
    HouseAdNetworkSettings& network();
    // The promotions the network serves in turn. Set by the ad screen when it wakes; an empty
    // inventory serves ads without pictures.
    void setInventory(std::vector<HouseAdCreative> creatives);
    const std::vector<HouseAdCreative>& inventory() const;

    // --- the screen --------------------------------------------------------------------------
    std::vector<ShownBanner> shownBanners() const;
    std::optional<ShownFullScreen> shownFullScreen() const;
    // The player closes the full-screen ad that shows (its closed event follows at the next
    // pump); a rewarded ad closed before its time grants nothing. False when none shows.
    bool closeFullScreen();
    // The player taps the full-screen ad, or the banner of `size`.
    void clickFullScreen();
    void clickBanner(AdSize size);
    bool inspectorOpen() const;
    void closeInspector();
    std::vector<LoadedAd> loadedAds() const;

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
