// A banner on the screen, as the ad client gives it out (`AdClient::createBanner`).
#pragma once
#include <functional>

#include "engine/services/AdTypes.h"

namespace hound {

// Set by the game after creating the view; an empty member is not called. Each is called on the
// main thread, at a later frame than the call that caused it.
struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const AdError& error)> failedToLoad;
    std::function<void()> impression;
    std::function<void()> click;
    std::function<void()> fullScreenOpened;  // the player tapped through to the advertiser
    std::function<void()> fullScreenClosed;
    std::function<void(const AdValue& value)> paid;
};

// The game owns the handle; destroying the view and dropping the handle are two different things.
// `destroy` frees the view on the client's side while the handle stays, so the game can still tell
// that it once created one; after it, calls on the view do nothing and no event follows. Dropping
// the handle without `destroy` leaves the view to the client and stops its events too.
// Main thread only.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    virtual bool destroyed() const = 0;

    BannerEvents events;
};

}  // namespace hound
