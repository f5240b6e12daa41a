#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"
#include "engine/services/AdTypes.h"
#include "engine/services/BannerView.h"
#include "engine/services/FullScreenAd.h"

namespace hound {

// Where a banner sits, as scene data names it.
std::span<const std::string_view> enumNames(AdPosition);

// The one controller of the ad client: it lives for the whole run (its object
// survives scene loads) and every ad request of the game goes through it.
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
    bool ShowBannerFromGameLaunching = false;  // the standard banner stays visible once loaded
    int RamRangeToRestrictAds = 1024;          // MB of device memory below which no interstitial is asked for

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Awake() override;

    void RequestBannerAd();
    void ShowBanner();
    void HideBanner();
    void RequestRectBannerAd();
    void ShowRectBanner();
    void HideRectBanner();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    // Hands a granted reward to whoever asked for it: the cleared panel's double
    // bones, the failed panel's continue, or else the menu's bones bonus.
    void GiveReward();

private:
    void GrantRewards();
    bool interstitialsAllowed() const;

    // The ids in use. They stay empty until the ad client has started up, so
    // every request made before then carries an empty ad unit id.
    AdsIds currentIds;
    std::unique_ptr<BannerView> bannerView;
    std::unique_ptr<BannerView> recBannerView;
    std::unique_ptr<InterstitialAd> interstitialAd;
    std::unique_ptr<RewardedAd> rewardedAd;
};

}  // namespace hound
