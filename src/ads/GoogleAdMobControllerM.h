#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

// The one controller of the ad client: it lives for the whole run (its object
// survives scene loads) and every ad request of the game goes through it.
class GoogleAdMobControllerM final : public Behaviour {
public:
    static inline Ref<GoogleAdMobControllerM> Instance;
    static inline bool pluginInitialized = false;
    static void staticFields(FieldVisitor& v);

    static void methods(MethodRegistrar& r);

    void Awake() override;

    void ShowBanner();
    void HideBanner();
    void ShowRectBanner();
    void HideRectBanner();
    void ShowInterstitialAd();
    void ShowRewardedAd();
};

}  // namespace hound
