#include "ads/GoogleAdMobControllerM.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Template.h"
#include "engine/services/AdClient.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "frontend/CoinsStore.h"
#include "frontend/SavedKeys.h"
#include "level/GraphicsControls.h"

namespace hound {

namespace {

constexpr std::string_view kAdPositionNames[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                                 "BottomLeft", "BottomRight", "Centre"};

// The menu's rewarded video pays this many bones.
constexpr int kMenuRewardBones = 50;

AdClient& ads() { return engine().system<Services>().ads(); }

// A default request: no keywords, no extras.
AdRequest CreateAdRequest() { return {}; }

}  // namespace

std::span<const std::string_view> enumNames(AdPosition) { return kAdPositionNames; }

void GoogleAdMobControllerM::AdsIds::fields(FieldVisitor& v) {
    v("AppId", AppId);
    v("BannerId", BannerId);
    v("InterstitialId", InterstitialId);
    v("RewardedId", RewardedId);
    v("AppOpenId", AppOpenId);
}

void GoogleAdMobControllerM::staticFields(FieldVisitor& v) {
    v("Instance", Instance);
    v("pluginInitialized", pluginInitialized);
}

void GoogleAdMobControllerM::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("AndroidIds", AndroidIds);
    v("BannerAdPosition", BannerAdPosition);
    v("RecBannerAdPosition", RecBannerAdPosition);
    v("ShowBannerFromGameLaunching", ShowBannerFromGameLaunching);
    v("RamRangeToRestrictAds", RamRangeToRestrictAds);
}

void GoogleAdMobControllerM::methods(MethodRegistrar& r) {
    r("RequestBannerAd", &GoogleAdMobControllerM::RequestBannerAd);
    r("ShowBanner", &GoogleAdMobControllerM::ShowBanner);
    r("HideBanner", &GoogleAdMobControllerM::HideBanner);
    r("RequestRectBannerAd", &GoogleAdMobControllerM::RequestRectBannerAd);
    r("ShowRectBanner", &GoogleAdMobControllerM::ShowRectBanner);
    r("HideRectBanner", &GoogleAdMobControllerM::HideRectBanner);
    r("RequestAndLoadInterstitialAd", &GoogleAdMobControllerM::RequestAndLoadInterstitialAd);
    r("ShowInterstitialAd", &GoogleAdMobControllerM::ShowInterstitialAd);
    r("RequestAndLoadRewardedAd", &GoogleAdMobControllerM::RequestAndLoadRewardedAd);
    r("ShowRewardedAd", &GoogleAdMobControllerM::ShowRewardedAd);
}

void GoogleAdMobControllerM::Awake() {
    // The controller of the first scene serves the whole run; the copy that every
    // later load of a scene brings along goes at once.
    if (Instance && Instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

// --- the standard banner ------------------------------------------------------------------

void GoogleAdMobControllerM::RequestBannerAd() {
    if (bannerView) bannerView->destroy();
    bannerView = ads().createBanner(currentIds.BannerId, kBannerAdSize, BannerAdPosition);
    bannerView->load(CreateAdRequest());
    if (!ShowBannerFromGameLaunching) bannerView->hide();  // it loads hidden
}

void GoogleAdMobControllerM::ShowBanner() {
    if (bannerView)
        bannerView->show();
    else
        RequestBannerAd();
}

void GoogleAdMobControllerM::HideBanner() {
    if (bannerView) bannerView->hide();
}

// --- the rectangle banner ------------------------------------------------------------------

void GoogleAdMobControllerM::RequestRectBannerAd() {
    if (recBannerView) recBannerView->destroy();
    recBannerView = ads().createBanner(currentIds.BannerId, kMediumRectangleAdSize, RecBannerAdPosition);
    recBannerView->load(CreateAdRequest());
    recBannerView->hide();  // always loads hidden: it shows at the next ShowRectBanner
}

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
    return engine().system<Platform>().systemMemoryMB >= RamRangeToRestrictAds;
}

void GoogleAdMobControllerM::RequestAndLoadInterstitialAd() {
    if (!interstitialsAllowed()) return;
    // The old ad is freed at once; its handle stays until a new ad arrives.
    if (interstitialAd) interstitialAd->destroy();
    Ref<GoogleAdMobControllerM> self(this);
    ads().loadInterstitial(currentIds.InterstitialId, CreateAdRequest(),
                           [self](std::unique_ptr<InterstitialAd> ad, std::optional<AdError>) {
                               if (!self || !ad) return;
                               // The next interstitial is asked for as soon as this one closes.
                               ad->events.closed = [self] {
                                   if (self) self->RequestAndLoadInterstitialAd();
                               };
                               self->interstitialAd = std::move(ad);
                           });
}

void GoogleAdMobControllerM::ShowInterstitialAd() {
    if (!interstitialsAllowed()) return;
    if (interstitialAd && interstitialAd->canShow())
        interstitialAd->show();
    else
        RequestAndLoadInterstitialAd();
}

// --- the rewarded ad -------------------------------------------------------------------------

void GoogleAdMobControllerM::RequestAndLoadRewardedAd() {
    Ref<GoogleAdMobControllerM> self(this);
    ads().loadRewarded(currentIds.RewardedId, CreateAdRequest(),
                       [self](std::unique_ptr<RewardedAd> ad, std::optional<AdError>) {
                           if (!self || !ad) return;
                           ad->events.closed = [self] {
                               if (self) self->RequestAndLoadRewardedAd();
                           };
                           self->rewardedAd = std::move(ad);
                       });
}

void GoogleAdMobControllerM::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->canShow()) {
        Ref<GoogleAdMobControllerM> self(this);
        rewardedAd->show([self](const Reward&) {
            if (self) self->GrantRewards();
        });
        return;
    }
    // Nothing ready: ask for one. The player sees nothing and earns nothing now.
    RequestAndLoadRewardedAd();
}

void GoogleAdMobControllerM::GrantRewards() {
    engine().log.line("rewards Granted");
    GiveReward();
}

void GoogleAdMobControllerM::GiveReward() {
    SettingsStore& saved = engine().store();
    GraphicsControls* hud = GraphicsControls::instance.get();
    if (GraphicsControls::isget2x && hud) {
        // The cleared panel's bones once more, and the panel shows the doubled score.
        hud->levelclearedscore->text = std::to_string(static_cast<long long>(std::floor(2 * hud->a)));
        const float sum = hud->a + static_cast<float>(saved.get(prefs::kCoins)) + hud->b;
        saved.set(prefs::kCoins, wholeBones(sum));
        hud->X2button->SetActive(false);
        GraphicsControls::isget2x = false;
    } else if (GraphicsControls::iscontinueGame && hud) {
        hud->watchvideo();
        GraphicsControls::iscontinueGame = false;
    } else {
        saved.set(prefs::kCoins, wholeBones(static_cast<double>(saved.get(prefs::kCoins)) + kMenuRewardBones));
        saved.save();
        if (CoinsStore* shop = CoinsStore::instance.get()) shop->updatecoins();
    }
    engine().log.line("give reward to user after watching Ad");
}

}  // namespace hound
