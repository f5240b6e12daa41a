/*
 * Answers the game's ad calls from settings instead of from an ad network, and keeps a log of
 * them. A call is written to the shared `Core`, its outcome is fixed from the settings of that
 * moment, and a closure holding that outcome is queued in `due`. `pump` then runs the queued
 * closures, so handlers are not called from inside the call that caused them. The client owns the
 * `Core`; banners and full-screen ads hold it weakly and lock it at each call. Apart from
 * `runOnMainThread`, which goes through the executor, nothing here locks, so calls and pumps
 * belong on one thread.
 */
#include "engine/services/RecordingAdClient.h"

#include <cassert>
#include <utility>

#include "engine/services/MainThreadExecutor.h"

namespace hound {

struct RecordingAdClient::Core {
    Core(std::function<double()> clock, RecordingAdClientSettings initialSettings)
        : realTime(std::move(clock)), settings(std::move(initialSettings)) {}

    void record(std::string_view call, std::string detail = {}) {
        calls.push_back({std::string(call), realTime(), std::move(detail)});
    }

    // Queues an answer for the next pump.
    void later(std::function<void()> answer) { due.push_back(std::move(answer)); }

    // The order sets which error wins: an empty id while offline gives `kEmptyAdUnitError`, not
    // `kOfflineAdError`, and the error from the settings counts only with a non-empty id while
    // online. None means the load may go on.
    std::optional<AdError> loadError(std::string_view adUnitId) const {
        if (adUnitId.empty()) return kEmptyAdUnitError;
        if (!settings.online) return kOfflineAdError;
        return settings.loadError;
    }

    std::function<double()> realTime;
    RecordingAdClientSettings settings;
    std::vector<CallRecord> calls;
    // Answers queued during a pump land here while `delivering` is being walked, so the running
    // loop never sees its vector grow.
    std::vector<std::function<void()>> due;         // in the order of the calls that caused them
    std::vector<std::function<void()>> delivering;  // the running pump's; keeps its capacity
    bool pumping = false;
    std::vector<AppStateListener> appStateListeners;
    // Kept apart from `due` because it takes its own lock, and `due` has none.
    MainThreadExecutor mainThread;
};

namespace {

using Core = RecordingAdClient::Core;

// The names one ad format is recorded under, so that a single template can serve the three
// full-screen formats.
struct CallNames {
    const char* load;
    const char* canShow;
    const char* show;
    const char* destroy;
};
// These tables have static storage, which the handles rely on: they keep a reference to their
// table, not a copy.
constexpr CallNames kInterstitialCalls{"interstitial.load", "interstitial.canShow", "interstitial.show",
                                       "interstitial.destroy"};
constexpr CallNames kRewardedCalls{"rewarded.load", "rewarded.canShow", "rewarded.show", "rewarded.destroy"};
constexpr CallNames kAppOpenCalls{"appOpen.load", "appOpen.canShow", "appOpen.show", "appOpen.destroy"};

// Calls a copy of the handler, because the handler may drop the handle that holds it.
template <class Handler, class... Args>
void raise(const Handler& handler, Args&&... args) {
    // An empty handler is allowed and means that nobody listens; interstitial and app-open shows
    // rely on this for their reward.
    if (!handler) return;
    Handler copy = handler;
    copy(std::forward<Args>(args)...);
}

// What every handle shares: its way to the client, and the rule that nothing reaches a handle
// that has been destroyed or dropped.
class Handle {
public:
    Handle(std::weak_ptr<Core> core, std::string detail) : core_(std::move(core)), detail_(std::move(detail)) {}

protected:
    // Null when the client is gone: the call then does nothing.
    std::shared_ptr<Core> record(std::string_view call) const {
        auto core = core_.lock();
        if (core) core->record(call, detail_);
        return core;
    }

    // An answer may raise a handler that drops this handle, so it must not touch the handle after
    // raising.
    void answerLater(Core& core, std::function<void()> answer) {
        // The weak token is tested first, because once the handle has been freed even reading
        // `destroyed_` through `this` would be invalid. Both tests run at delivery, so destroying
        // a handle also silences answers queued before that.
        core.later([this, alive = std::weak_ptr<char>(token_), answer = std::move(answer)] {
            if (alive.expired() || destroyed_) return;
            answer();
        });
    }

    std::weak_ptr<Core> core_;
    std::string detail_;
    bool destroyed_ = false;

private:
    // Its lifetime is the handle's: answers take weak references to it, so it expires when the
    // handle is deleted. The value of the char is never read.
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

class RecordingBanner final : public BannerView, private Handle {
public:
    RecordingBanner(std::weak_ptr<Core> core, std::string adUnitId, std::string detail)
        : Handle(std::move(core), std::move(detail)), adUnitId_(std::move(adUnitId)) {}

    void load(const AdRequest&) override {
        auto core = record("banner.load");
        if (!core || destroyed_) return;
        // The error is worked out now and travels with the answer, so changing the settings before
        // the next pump does not alter this load.
        answerLater(*core, [this, error = core->loadError(adUnitId_)] {
            if (error) {
                raise(events.failedToLoad, *error);
            } else {
                raise(events.loaded);
            }
        });
    }
    // Showing and hiding a banner leave a record and nothing else: no state changes and no event
    // is queued.
    void show() override { record("banner.show"); }
    void hide() override { record("banner.hide"); }
    void destroy() override {
        record("banner.destroy");
        destroyed_ = true;
    }
    bool destroyed() const override { return destroyed_; }

private:
    // Kept beside `detail_`, which for a banner also holds the size and position and so cannot
    // serve for the empty-id check.
    std::string adUnitId_;
};

template <class Ad>
class RecordingFullScreen : public Ad, protected Handle {
public:
    RecordingFullScreen(std::weak_ptr<Core> core, const CallNames& names, std::string adUnitId)
        : Handle(std::move(core), std::move(adUnitId)), names_(names) {}

    bool canShow() const override {
        // Recorded before the flags are looked at, so asking a destroyed or used ad shows in the
        // log too.
        record(names_.canShow);
        return !destroyed_ && !shown_;
    }
    void destroy() override {
        record(names_.destroy);
        destroyed_ = true;
    }
    bool destroyed() const override { return destroyed_; }

protected:
    // One pump after the show: opened, impression, paid. The pump after that: the reward, if any,
    // then closed. An ad is shown at most once, whether the show works or fails.
    void showWith(std::function<void(const Reward&)> onReward) {
        auto core = record(names_.show);
        if (!core || destroyed_) return;
        // Tested before the show error: if a first show fails with the error from the settings, a
        // second one reports `kAdAlreadyShownError` instead.
        if (shown_) {
            answerLater(*core, [this] { raise(this->events.failedToShow, kAdAlreadyShownError); });
            return;
        }
        shown_ = true;
        // A reference into the `Core`, good for this call because `core` keeps it alive. The
        // answers below copy the values they need.
        const RecordingAdClientSettings& settings = core->settings;
        if (settings.showError) {
            answerLater(*core, [this, error = *settings.showError] { raise(this->events.failedToShow, error); });
            return;
        }
        answerLater(*core, [this] { raise(this->events.opened); });
        answerLater(*core, [this] { raise(this->events.impression); });
        // Without a paid value the event is left out altogether, and closed still follows in the
        // pump after.
        if (settings.paidValue) {
            answerLater(*core, [this, value = *settings.paidValue] { raise(this->events.paid, value); });
        }
        Reward reward{settings.rewardAmount, settings.rewardType};
        // Queued last, so it runs after opened, impression and paid. For a show between pumps 1
        // and 2, those events come in pump 2, where this step queues the reward and closed for
        // pump 3.
        answerLater(*core, [this, onReward = std::move(onReward), reward] {
            // Answering from inside a pump queues for the pump after.
            auto core = core_.lock();
            // Reward goes ahead of closed, as separate answers with separate checks: if the reward
            // handler drops or destroys the ad, closed is not raised. The inner closure has its
            // own copies, so it needs nothing from the handle.
            answerLater(*core, [onReward, reward] { raise(onReward, reward); });
            answerLater(*core, [this] { raise(this->events.closed); });
        });
    }

private:
    const CallNames& names_;
    bool shown_ = false;
};

class RecordingInterstitial final : public RecordingFullScreen<InterstitialAd> {
public:
    RecordingInterstitial(std::weak_ptr<Core> core, std::string adUnitId)
        : RecordingFullScreen(std::move(core), kInterstitialCalls, std::move(adUnitId)) {}
    void show() override { showWith({}); }
};

class RecordingAppOpen final : public RecordingFullScreen<AppOpenAd> {
public:
    RecordingAppOpen(std::weak_ptr<Core> core, std::string adUnitId)
        : RecordingFullScreen(std::move(core), kAppOpenCalls, std::move(adUnitId)) {}
    void show() override { showWith({}); }
};

class RecordingRewarded final : public RecordingFullScreen<RewardedAd> {
public:
    RecordingRewarded(std::weak_ptr<Core> core, std::string adUnitId)
        : RecordingFullScreen(std::move(core), kRewardedCalls, std::move(adUnitId)) {}
    void show(std::function<void(const Reward&)> onReward) override { showWith(std::move(onReward)); }
};

// The handle is made when the answer arrives, so that a failed load never hands one out.
template <class Recording, class Ad>
void load(const std::shared_ptr<Core>& core, const CallNames& names, std::string_view adUnitId,
          AdClient::LoadCallback<Ad> onLoaded) {
    core->record(names.load, std::string(adUnitId));
    std::optional<AdError> error = core->loadError(adUnitId);
    // An error takes precedence, so "no ad" is a load that fails without saying why: the callback
    // then gets a null ad and no error.
    const bool noAd = !error && core->settings.loadsReturnNoAd;
    // Holds the `Core` weakly: the closure is stored inside that same `Core`, and a strong
    // reference would form a cycle that keeps it alive while the answer waits.
    core->later([weakCore = std::weak_ptr<Core>(core), adUnitId = std::string(adUnitId), error, noAd,
                 onLoaded = std::move(onLoaded)] {
        if (error || noAd) {
            raise(onLoaded, nullptr, error);
        } else {
            raise(onLoaded, std::make_unique<Recording>(weakCore, adUnitId), std::nullopt);
        }
    });
}

}  // namespace

RecordingAdClient::RecordingAdClient(std::function<double()> realTime, RecordingAdClientSettings settings)
    : core_(std::make_shared<Core>(std::move(realTime), std::move(settings))) {}

// Releases the client's hold on the `Core`. Handles that outlive it then fail to lock their weak
// reference, and answers still queued are dropped with it.
RecordingAdClient::~RecordingAdClient() = default;

void RecordingAdClient::initialize(InitializeCallback onComplete) {
    core_->record("initialize");
    core_->later([onComplete = std::move(onComplete), status = InitializationStatus{core_->settings.online}] {
        raise(onComplete, status);
    });
}

void RecordingAdClient::updateConsentInfo(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) {
    core_->record("consent.update",
                  parameters.tagForUnderAgeOfConsent ? "tagForUnderAgeOfConsent=true" : "tagForUnderAgeOfConsent=false");
    // Being offline hides any consent error in the settings. The form below does not look at
    // `online` at all.
    std::optional<AdError> error = core_->settings.online ? core_->settings.consentUpdateError : kOfflineAdError;
    core_->later([onUpdated = std::move(onUpdated), error] { raise(onUpdated, error); });
}

void RecordingAdClient::loadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    core_->record("consent.form");
    core_->later([onDismissed = std::move(onDismissed), error = core_->settings.consentFormError] {
        raise(onDismissed, error);
    });
}

bool RecordingAdClient::canRequestAds() const {
    core_->record("consent.canRequestAds");
    return core_->settings.canRequestAds;
}

std::unique_ptr<BannerView> RecordingAdClient::createBanner(std::string_view adUnitId, AdSize size,
                                                            AdPosition position) {
    std::string detail = std::string(adUnitId) + " " + std::to_string(size.width) + "x" +
                         std::to_string(size.height) + " " + std::string(toString(position));
    // Records a copy, since the same text then moves into the banner and labels its later calls.
    core_->record("banner.create", detail);
    return std::make_unique<RecordingBanner>(core_, std::string(adUnitId), std::move(detail));
}

void RecordingAdClient::loadInterstitial(std::string_view adUnitId, const AdRequest&,
                                         LoadCallback<InterstitialAd> onLoaded) {
    load<RecordingInterstitial>(core_, kInterstitialCalls, adUnitId, std::move(onLoaded));
}

void RecordingAdClient::loadRewarded(std::string_view adUnitId, const AdRequest&, LoadCallback<RewardedAd> onLoaded) {
    load<RecordingRewarded>(core_, kRewardedCalls, adUnitId, std::move(onLoaded));
}

void RecordingAdClient::loadAppOpen(std::string_view adUnitId, const AdRequest&, LoadCallback<AppOpenAd> onLoaded) {
    load<RecordingAppOpen>(core_, kAppOpenCalls, adUnitId, std::move(onLoaded));
}

void RecordingAdClient::openAdInspector(InspectorCallback onClosed) {
    core_->record("adInspector.open");
    core_->later([onClosed = std::move(onClosed), error = core_->settings.adInspectorError] { raise(onClosed, error); });
}

void RecordingAdClient::subscribeAppStateChanges(AppStateListener listener) {
    core_->record("appState.subscribe");
    // Listeners are only ever added, so one that subscribes twice hears each change twice.
    core_->appStateListeners.push_back(std::move(listener));
}

void RecordingAdClient::runOnMainThread(std::function<void()> action) { core_->mainThread.post(std::move(action)); }

void RecordingAdClient::pump() {
    assert(!core_->pumping && "pump called from inside one of its own answers");
    core_->pumping = true;
    // Take the answers first: a call made by a main-thread action is answered at the next pump.
    core_->delivering.swap(core_->due);
    core_->mainThread.runPending();
    for (auto& answer : core_->delivering) answer();
    core_->delivering.clear();
    core_->pumping = false;
}

// Changes made through this reference count from the next call on; answers already queued keep the
// values they copied.
RecordingAdClientSettings& RecordingAdClient::settings() { return core_->settings; }

void RecordingAdClient::raiseAppState(AppState state) {
    for (const auto& listener : core_->appStateListeners) {
        // The listener is copied into the answer, because a subscription made before the pump may
        // reallocate the list. One answer is queued per listener, in order of subscription.
        core_->later([listener, state] { raise(listener, state); });
    }
}

// The vector itself stays put while the `Core` lives, but a further recorded call may reallocate
// it, so don't hold a reference to a single record across calls.
const std::vector<CallRecord>& RecordingAdClient::calls() const { return core_->calls; }

}  // namespace hound
