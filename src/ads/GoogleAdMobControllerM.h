#pragma once
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Callback.h"
#include "engine/scene/Field.h"
#include "engine/scene/Template.h"
#include "engine/services/AdTypes.h"
#include "engine/services/BannerView.h"
#include "engine/services/FullScreenAd.h"

namespace hound {

class Button;
class Text;

// Where a banner sits, as scene data names it.
std::span<const std::string_view> enumNames(AdPosition);

// The one controller of the ad client: it lives for the whole run (its object
// survives scene loads), asks the player's consent, starts the ad client, keeps
// one ad of each kind loaded, shows them when the menu, the HUD and the intro ask,
// and hands every granted reward to whoever asked for it.
class GoogleAdMobControllerM final : public Behaviour {
public:
    // The ad unit ids of the network.
    struct AdsIds {
        std::string AppId, BannerId, InterstitialId, RewardedId, AppOpenId;
        void fields(FieldVisitor& v);
    };

    static inline Ref<GoogleAdMobControllerM> Instance;
    static inline bool pluginInitialized = false;
    static void staticFields(FieldVisitor& v);

    // Scene data.
    AdsIds AndroidIds;
    AdPosition BannerAdPosition = AdPosition::Top;
    AdPosition RecBannerAdPosition = AdPosition::Top;
    bool TestAds = false;                      // the network's test units, no consent, a dummy rewarded ad
    bool ShowBannerFromGameLaunching = false;  // the standard banner stays visible once loaded
    bool IsAppOpenAd = false;
    int RamRangeToRestrictAds = 1024;          // MB of device memory below which no interstitial is asked for
    Ref<Text> BannerStatusText, InterstitialStatusText, RewardedStatusText;  // optional diagnostics
    AssetRef<Template> DummyRewardedAd;        // test mode's stand-in for a rewarded video
    bool IsPrint = false;                      // diagnostics on: the status lines and labels
    std::vector<Callback> OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdClosedEvent;

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Awake() override;
    void Start() override;

    void RequestBannerAd();
    void ShowBanner();
    void HideBanner();
    void DestroyBannerAd();
    void RequestRectBannerAd();
    void ShowRectBanner();
    void HideRectBanner();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    // Hands a granted reward to whoever asked for it: the cleared panel's double
    // bones, the failed panel's continue, or else the menu's bones bonus.
    void GiveReward();
    bool IsAppOpenAdAvailable() const;
    void OnAppStateChanged(AppState state);
    void RequestAndLoadAppOpenAd();
    void DestroyAppOpenAd();
    void ShowAppOpenAd();
    void OpenAdInspector();
    // The settings' privacy entry: the consent form once more. A player who now agrees
    // gets ads from here on; one who now declines gets none.
    void ShowPrivacyOptions();

    // A rewarded video can be asked for at all: the internet is reachable and the
    // player has agreed to ads. The reward buttons show their no-video message otherwise.
    static bool CanRequestAds();

    // The moment the loaded app-open ad stops being shown (local clock).
    std::time_t appOpenExpireTime = 0;

private:
    void OnConsentInfoUpdated(const std::optional<AdError>& error);
    void HandleInitCompleteAction(const InitializationStatus& status);
    Routine ShowTestingRewardedTestAd();
    void ButtonClicked();
    void GrantRewards();
    void PrintStatus(std::string_view message);
    void label(Text* status, std::string_view text);
    bool interstitialsAllowed() const;
    void initializeClient();
    FullScreenEvents fullScreenEvents(std::string_view kind, void (GoogleAdMobControllerM::*reload)());
    BannerEvents bannerEvents(std::string_view kind, Text* status);

    // The ids in use. They stay empty until the ad client has started up, so
    // every request made before then carries an empty ad unit id.
    AdsIds ownIds;
    AdsIds* currentIds = &ownIds;
    std::unique_ptr<AppOpenAd> appOpenAd;
    std::unique_ptr<BannerView> bannerView;
    std::unique_ptr<BannerView> recBannerView;
    std::unique_ptr<InterstitialAd> interstitialAd;
    std::unique_ptr<RewardedAd> rewardedAd;
    Ref<GameObject> dummyRewardedAd;
    Ref<Button> closeButton;
    bool givingReward = false;
};

}  // namespace hound
