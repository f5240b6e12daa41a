#include "ads/GoogleAdMobControllerM.h"

namespace hound {

void GoogleAdMobControllerM::staticFields(FieldVisitor& v) {
    v("Instance", Instance);
    v("pluginInitialized", pluginInitialized);
}

void GoogleAdMobControllerM::methods(MethodRegistrar& r) {
    r("ShowBanner", &GoogleAdMobControllerM::ShowBanner);
    r("HideBanner", &GoogleAdMobControllerM::HideBanner);
    r("ShowRectBanner", &GoogleAdMobControllerM::ShowRectBanner);
    r("HideRectBanner", &GoogleAdMobControllerM::HideRectBanner);
    r("ShowInterstitialAd", &GoogleAdMobControllerM::ShowInterstitialAd);
    r("ShowRewardedAd", &GoogleAdMobControllerM::ShowRewardedAd);
}

// SKELETON
void GoogleAdMobControllerM::Awake() {}
void GoogleAdMobControllerM::ShowBanner() {}
void GoogleAdMobControllerM::HideBanner() {}
void GoogleAdMobControllerM::ShowRectBanner() {}
void GoogleAdMobControllerM::HideRectBanner() {}
void GoogleAdMobControllerM::ShowInterstitialAd() {}
void GoogleAdMobControllerM::ShowRewardedAd() {}

}  // namespace hound
