// The ad client as the game sees it: consent, start-up, banners, full-screen ads, the ad
// inspector, application-state changes and a way back onto the main thread.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/services/AdTypes.h"
#include "engine/services/BannerView.h"
#include "engine/services/FullScreenAd.h"

namespace hound {

// Unless a line says otherwise, every operation is called on the main thread, and every callback
// comes at a later frame than the call that asked for it, never inside that call. Which thread a
// callback arrives on is the implementation's to say; the game moves the work that must run on the
// main thread there itself, through `runOnMainThread`.
class AdClient {
public:
    using InitializeCallback = std::function<void(const InitializationStatus& status)>;
    // Without an error the step succeeded.
    using ConsentCallback = std::function<void(const std::optional<AdError>& formError)>;
    using InspectorCallback = std::function<void(const std::optional<AdError>& error)>;
    using AppStateListener = std::function<void(AppState state)>;
    // Receives the ad, or the load error; neither means the network answered with no ad.
    template <class Ad>
    using LoadCallback = std::function<void(std::unique_ptr<Ad> ad, std::optional<AdError> error)>;

    virtual ~AdClient() = default;

    virtual void initialize(InitializeCallback onComplete) = 0;

    // Consent: refresh what the player has agreed to, show the consent form when the refreshed
    // state needs one, then ask whether ads may be requested at all.
    virtual void updateConsentInfo(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) = 0;
    virtual void loadAndShowConsentFormIfRequired(ConsentCallback onDismissed) = 0;
    virtual bool canRequestAds() const = 0;
    // Shows the consent form again, whatever was answered before (the settings' privacy entry).
    virtual void showPrivacyOptionsForm(ConsentCallback onDismissed) = 0;

    // The view appears at `position` once loaded, unless hidden before.
    virtual std::unique_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                                     AdPosition position) = 0;

    virtual void loadInterstitial(std::string_view adUnitId, const AdRequest& request,
                                  LoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void loadRewarded(std::string_view adUnitId, const AdRequest& request,
                              LoadCallback<RewardedAd> onLoaded) = 0;
    virtual void loadAppOpen(std::string_view adUnitId, const AdRequest& request,
                             LoadCallback<AppOpenAd> onLoaded) = 0;

    // The network's own diagnostic screen.
    virtual void openAdInspector(InspectorCallback onClosed) = 0;

    // `listener` hears every later move of the application to the background or the foreground.
    virtual void subscribeAppStateChanges(AppStateListener listener) = 0;

    // Any thread. Runs `action` on the main thread at the next frame.
    virtual void runOnMainThread(std::function<void()> action) = 0;

    // The engine's frame loop calls this once per frame on the main thread, before the behaviours'
    // updates, so that what the game asks during a frame is answered at a later one. The game
    // never calls it.
    virtual void pump() = 0;
};

}  // namespace hound
