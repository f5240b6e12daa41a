// Interstitial, rewarded and app-open ads: loaded by the ad client, then shown once.
#pragma once
#include <functional>

#include "engine/services/AdTypes.h"

namespace hound {

// Set by the game on each newly loaded ad; an empty member is not called. Each is called on the
// main thread, at a later frame than the call that caused it.
struct FullScreenEvents {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void()> impression;
    std::function<void()> click;
    std::function<void(const AdError& error)> failedToShow;
    std::function<void(const AdValue& value)> paid;
};

// The game owns the handle. `destroy` frees the ad on the client's side and the handle stays:
// `destroyed` then answers true, `canShow` false, and no event follows. Dropping the handle also
// stops the ad's events. Main thread only.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    // False once the ad has been shown, has failed to show or has been destroyed.
    virtual bool canShow() const = 0;
    virtual void destroy() = 0;
    virtual bool destroyed() const = 0;

    FullScreenEvents events;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // `onReward` is called once the player has watched enough to earn it, before `closed`.
    virtual void show(std::function<void(const Reward& reward)> onReward) = 0;
};

}  // namespace hound
