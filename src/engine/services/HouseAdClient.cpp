#include "engine/services/HouseAdClient.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/services/MainThreadExecutor.h"
#include "engine/time/Time.h"

namespace hound {

std::string_view toString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::AppOpen: return "app open";
    }
    return "";
}

namespace {

// A house ad earns the game nothing; its paid event says so, in the currency real networks use.
const AdValue kHouseAdValue{0, "USD"};

// A callback worked out on the network's thread, to run on the main thread once due.
struct Answer {
    double due = 0;          // real seconds
    std::uint64_t request = 0;  // the request that produced it: ties run in call order
    std::function<void()> run;
};
using Answers = std::vector<Answer>;

// What only the network's thread touches.
struct NetworkSide {
    std::uint64_t served = 0;  // ads filled so far: the inventory is served in turn
};

// The network: a thread of its own that takes the requests in the order they were made and
// works out their answers. The main thread collects the answers due at the start of a frame.
class Network {
public:
    // `work` runs on the network's thread and appends the request's answers, each due no
    // earlier than `due`.
    using Work = std::function<void(double due, std::uint64_t request, NetworkSide& side, Answers& out)>;

    // The thread starts with the first request: a run that never asks for an ad has none.
    Network() = default;
    ~Network() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    // Main thread.
    void submit(double due, Work work) {
        if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
        const std::uint64_t request = ++submitted_;
        waiting_.push_back({request, due});
        idle_ = false;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({request, due, std::move(work)});
        }
        wake_.notify_one();
    }

    // Main thread. Waits until every request due by `now` has been worked out, then moves the
    // answers due by `now` into `out`, in the order of their due times, then of their requests.
    void collectDue(double now, Answers& out) {
        // Most frames of a run have nothing asked and nothing to hand over: no lock then.
        if (idle_) return;
        std::uint64_t needed = 0;
        for (const Waiting& w : waiting_)
            if (w.due <= now + kClockEpsilon) needed = std::max(needed, w.request);
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [&] { return finished_ >= needed; });
        std::erase_if(waiting_, [&](const Waiting& w) { return w.request <= finished_; });
        auto due = std::stable_partition(answers_.begin(), answers_.end(),
                                         [&](const Answer& a) { return a.due <= now + kClockEpsilon; });
        out.insert(out.end(), std::make_move_iterator(answers_.begin()), std::make_move_iterator(due));
        answers_.erase(answers_.begin(), due);
        idle_ = waiting_.empty() && answers_.empty();
        lock.unlock();
        std::stable_sort(out.begin(), out.end(), [](const Answer& a, const Answer& b) {
            return a.due != b.due ? a.due < b.due : a.request < b.request;
        });
    }

private:
    struct Request {
        std::uint64_t id;
        double due;
        Work work;
    };
    struct Waiting {
        std::uint64_t request;
        double due;
    };

    void serve() {
        NetworkSide side;
        Answers produced;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !requests_.empty(); });
            if (stopping_) return;
            Request request = std::move(requests_.front());
            requests_.pop_front();
            lock.unlock();
            request.work(request.due, request.id, side, produced);
            request.work = nullptr;  // what it captured goes here, not under the lock
            lock.lock();
            for (Answer& a : produced) answers_.push_back(std::move(a));
            produced.clear();
            finished_ = request.id;
            answered_.notify_all();
        }
    }

    // Main thread only.
    std::uint64_t submitted_ = 0;
    std::vector<Waiting> waiting_;  // submitted and perhaps not worked out yet
    bool idle_ = true;              // every request worked out and every answer collected

    std::mutex mutex_;
    std::condition_variable wake_, answered_;
    std::deque<Request> requests_;  // guarded by mutex_
    Answers answers_;               // guarded by mutex_: worked out, not yet collected
    std::uint64_t finished_ = 0;    // guarded by mutex_: requests are worked out in order
    bool stopping_ = false;         // guarded by mutex_
    std::thread thread_;
};

// Calls a copy of the handler, because the handler may drop the handle that holds it.
template <class Handler, class... Args>
void raise(const Handler& handler, Args&&... args) {
    if (!handler) return;
    Handler copy = handler;
    copy(std::forward<Args>(args)...);
}

// A picture is read from disk by the network, as a real network fetches its creatives; a
// file that is gone or is no PNG fails the load.
bool readablePng(const std::filesystem::path& file) {
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::ifstream in(file, std::ios::binary);
    std::array<char, 8> head{};
    if (!in.read(head.data(), head.size())) return false;
    return std::equal(head.begin(), head.end(), kSignature.begin(),
                      [](char c, unsigned char s) { return static_cast<unsigned char>(c) == s; });
}

class AdHandle;

}  // namespace

struct HouseAdClient::Core {
    Core(std::function<double()> clock, std::function<bool()> reachable)
        : realTime(std::move(clock)), online(std::move(reachable)) {}

    void record(std::string_view call, std::string detail = {}) {
        calls.push_back({std::string(call), realTime(), std::move(detail)});
    }

    // Work of no more than handing an answer back, due `delay` seconds from now.
    void answerAfter(double delay, std::function<void()> answer) {
        network.submit(realTime() + delay, [answer = std::move(answer)](double due, std::uint64_t request,
                                                                      NetworkSide&, Answers& out) mutable {
            out.push_back({due, request, std::move(answer)});
        });
    }

    std::optional<ConsentAnswer> consent() const { return store ? store->answer() : storedWithoutFile; }
    bool mayRequestAds() const { return consent().value_or(whenUnasked.value_or(ConsentAnswer::Declined)) ==
                                        ConsentAnswer::Accepted; }

    // Why a load cannot reach the network at all; decided on the main thread, where the
    // consent and the reachability are known.
    std::optional<AdError> refusal(std::string_view adUnitId) const {
        if (adUnitId.empty()) return kEmptyAdUnitError;
        if (!mayRequestAds()) return kConsentDeclinedError;
        if (!online()) return kOfflineAdError;
        return std::nullopt;
    }

    void finishForm() {
        formShowing = false;
        for (ConsentCallback& waiting : formWaiting)
            answerAfter(0, [waiting = std::move(waiting)] { raise(waiting, std::nullopt); });
        formWaiting.clear();
    }

    std::function<double()> realTime;
    std::function<bool()> online;
    HouseAdNetworkSettings settings;
    std::vector<CallRecord> calls;
    std::vector<AppStateListener> appStateListeners;
    MainThreadExecutor mainThread;
    Answers delivering;  // the running pump's; keeps its capacity
    bool pumping = false;

    // Consent.
    std::optional<ConsentStore> store;
    std::optional<ConsentAnswer> storedWithoutFile;  // before a store is opened (tests)
    std::optional<ConsentAnswer> whenUnasked;
    bool formShowing = false;
    std::vector<ConsentCallback> formWaiting;
    Log* log = nullptr;

    // Shared with the network's thread as a snapshot: requests carry the inventory of their moment.
    std::shared_ptr<const std::vector<HouseAdCreative>> inventory = std::make_shared<std::vector<HouseAdCreative>>();

    // The handles alive, for the screen and the inspector, in the order they were made.
    std::vector<AdHandle*> handles;
    AdHandle* showing = nullptr;  // the full-screen ad on the screen
    double shownAt = 0;
    bool rewardGranted = false;
    bool inspectorOpen = false;
    std::vector<InspectorCallback> inspectorWaiting;

    Network network;  // last: its thread stops before anything it may hand back goes
};

namespace {

using Core = HouseAdClient::Core;

struct CallNames {
    const char* load;
    const char* canShow;
    const char* show;
    const char* destroy;
};
constexpr CallNames kInterstitialCalls{"interstitial.load", "interstitial.canShow", "interstitial.show",
                                       "interstitial.destroy"};
constexpr CallNames kRewardedCalls{"rewarded.load", "rewarded.canShow", "rewarded.show", "rewarded.destroy"};
constexpr CallNames kAppOpenCalls{"appOpen.load", "appOpen.canShow", "appOpen.show", "appOpen.destroy"};


// What every handle shares: its way to the client, its place on the client's list, and the rule
// that nothing reaches a handle that has been destroyed or dropped.
class AdHandle {
public:
    AdHandle(std::weak_ptr<Core> core, AdFormat format, std::string adUnitId, std::string detail)
        : core_(std::move(core)), format_(format), adUnitId_(std::move(adUnitId)), detail_(std::move(detail)) {
        if (auto c = core_.lock()) c->handles.push_back(this);
    }
    virtual ~AdHandle() {
        if (auto c = core_.lock()) {
            std::erase(c->handles, this);
            if (c->showing == this) c->showing = nullptr;
        }
    }
    AdHandle(const AdHandle&) = delete;
    AdHandle& operator=(const AdHandle&) = delete;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return adUnitId_; }
    bool destroyedHandle() const { return isDestroyed_; }

    int creative = -1;
    bool loaded = false;  // banners: a load has filled the view
    bool used = false;    // full-screen: shown, or failed to show, so never again
    // Banners.
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool visible = true;

    // Whether an answer may still reach the handle; made on the main thread, carried through the
    // network's thread, tested on the main thread.
    struct Guard {
        AdHandle* handle;
        std::weak_ptr<char> token;
        bool alive() const { return !token.expired() && !handle->isDestroyed_; }
    };

protected:
    // Null when the client is gone: the call then does nothing.
    std::shared_ptr<Core> record(std::string_view call) const {
        auto core = core_.lock();
        if (core) core->record(call, detail_);
        return core;
    }
    Guard guard() const { return {const_cast<AdHandle*>(this), token_}; }

    // An answer may raise a handler that drops this handle, so it must not touch the handle after
    // raising.
    void answerAfter(Core& core, double delay, std::function<void()> answer) {
        core.answerAfter(delay, [guard = guard(), answer = std::move(answer)] {
            if (guard.alive()) answer();
        });
    }

    std::weak_ptr<Core> core_;
    bool isDestroyed_ = false;

private:
    AdFormat format_;
    std::string adUnitId_;
    std::string detail_;
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

// What a load hears back: the creative served, or the error, or neither (no fill).
struct Served {
    std::optional<AdError> error;
    bool filled = false;
    int creative = -1;
};

// The network's side of a load: decides the answer from the settings of the request's moment
// and reads the creative it serves.
Served serve(const std::optional<AdError>& refused, HouseAdAnswer answer,
             const std::vector<HouseAdCreative>& inventory, NetworkSide& side) {
    if (refused) return {refused, false, -1};
    if (answer == HouseAdAnswer::Error) return {kNetworkAdError, false, -1};
    if (answer == HouseAdAnswer::NoFill) return {};
    if (inventory.empty()) return {std::nullopt, true, -1};
    const auto index = static_cast<int>(side.served++ % inventory.size());
    const HouseAdCreative& creative = inventory[static_cast<std::size_t>(index)];
    if (!readablePng(creative.bannerFile) || !readablePng(creative.posterFile))
        return {AdError{kCreativeUnreadableError.code, kCreativeUnreadableError.message + " (" + creative.name + ")"},
                false, -1};
    return {std::nullopt, true, index};
}

class HouseBanner final : public BannerView, public AdHandle {
public:
    HouseBanner(std::weak_ptr<Core> core, std::string adUnitId, AdSize bannerSize, AdPosition at, std::string detail)
        : AdHandle(std::move(core), AdFormat::Banner, std::move(adUnitId), std::move(detail)) {
        size = bannerSize;
        position = at;
    }

    void load(const AdRequest&) override {
        auto core = record("banner.load");
        if (!core || isDestroyed_) return;
        core->network.submit(core->realTime() + core->settings.latencySeconds,
                             [refused = core->refusal(adUnitId()), answer = core->settings.answer,
                              inventory = core->inventory, guard = guard(), banner = this](
                                 double due, std::uint64_t request, NetworkSide& side, Answers& out) {
                                 Served served = serve(refused, answer, *inventory, side);
                                 // A banner has no way to say "no fill" but a failed load.
                                 if (!served.error && !served.filled) served.error = kNetworkAdError;
                                 out.push_back({due, request, [guard, banner, served] {
                                                    if (guard.alive()) banner->answered(served);
                                                }});
                             });
    }
    void show() override {
        auto core = record("banner.show");
        if (!core || isDestroyed_) return;
        visible = true;
        impressIfOnScreen(*core);
    }
    void hide() override {
        if (record("banner.hide")) visible = false;
    }
    void destroy() override {
        record("banner.destroy");
        isDestroyed_ = true;
    }
    bool destroyed() const override { return isDestroyed_; }

    void clicked(Core& core) {
        answerAfter(core, 0, [this] { raise(events.click); });
    }

private:
    void answered(const Served& served) {
        if (served.error) {
            raise(events.failedToLoad, *served.error);
            return;
        }
        loaded = true;
        impressed_ = false;
        creative = served.creative;
        if (auto core = core_.lock()) impressIfOnScreen(*core);
        raise(events.loaded);
    }
    // The first time a filled view is on screen counts as its impression, and earns its (zero) pay.
    void impressIfOnScreen(Core& core) {
        if (!loaded || !visible || impressed_) return;
        impressed_ = true;
        answerAfter(core, 0, [this] { raise(events.impression); });
        answerAfter(core, 0, [this] { raise(events.paid, kHouseAdValue); });
    }
    bool impressed_ = false;
};

template <class Ad>
class HouseFullScreen : public Ad, public AdHandle {
public:
    HouseFullScreen(std::weak_ptr<Core> core, AdFormat format, const CallNames& names, std::string adUnitId,
                    int served)
        : AdHandle(std::move(core), format, adUnitId, adUnitId), names_(names) {
        creative = served;
        loaded = true;
    }

    bool canShow() const override {
        record(names_.canShow);
        return !isDestroyed_ && !used;
    }
    void destroy() override {
        auto core = record(names_.destroy);
        isDestroyed_ = true;
        if (core && core->showing == this) core->showing = nullptr;
    }
    bool destroyed() const override { return isDestroyed_; }

    bool onScreen() const {
        auto core = core_.lock();
        return core && core->showing == this;
    }
    void clicked(Core& core) {
        answerAfter(core, 0, [this] { raise(this->events.click); });
    }
    void closed(Core& core) {
        answerAfter(core, 0, [this] { raise(this->events.closed); });
    }

protected:
    // Opened, impression and paid at the next pump; a rewarded ad's reward once it has shown for
    // its time; closed when the player closes it. An ad is shown at most once, whether the show
    // works or fails.
    void showWith(std::function<void(const Reward&)> onReward) {
        auto core = record(names_.show);
        if (!core || isDestroyed_) return;
        const auto fail = [&](const AdError& error) {
            answerAfter(*core, 0, [this, error] { raise(this->events.failedToShow, error); });
        };
        if (used) return fail(kAdAlreadyShownError);
        used = true;
        if (core->showing) return fail(kAnotherAdShowingError);
        core->showing = this;
        core->shownAt = core->realTime();
        core->rewardGranted = false;
        // Each its own answer: a handler may drop the ad, and what follows must then not reach it.
        answerAfter(*core, 0, [this] { raise(this->events.opened); });
        answerAfter(*core, 0, [this] { raise(this->events.impression); });
        answerAfter(*core, 0, [this] { raise(this->events.paid, kHouseAdValue); });
        if (!onReward) return;
        // Due after the watch; it grants only if the video is still on the screen by then, and
        // only once: an answer runs once.
        answerAfter(*core, kRewardedWatchSeconds, [this, onReward = std::move(onReward)] {
            auto core = core_.lock();
            if (!core || core->showing != this || core->rewardGranted) return;
            core->rewardGranted = true;
            raise(onReward, Reward{1.0, "bones"});
        });
    }

private:
    const CallNames& names_;
};

class HouseInterstitial final : public HouseFullScreen<InterstitialAd> {
public:
    HouseInterstitial(std::weak_ptr<Core> core, std::string adUnitId, int served)
        : HouseFullScreen(std::move(core), AdFormat::Interstitial, kInterstitialCalls, std::move(adUnitId), served) {}
    void show() override { showWith({}); }
};

class HouseAppOpen final : public HouseFullScreen<AppOpenAd> {
public:
    HouseAppOpen(std::weak_ptr<Core> core, std::string adUnitId, int served)
        : HouseFullScreen(std::move(core), AdFormat::AppOpen, kAppOpenCalls, std::move(adUnitId), served) {}
    void show() override { showWith({}); }
};

class HouseRewarded final : public HouseFullScreen<RewardedAd> {
public:
    HouseRewarded(std::weak_ptr<Core> core, std::string adUnitId, int served)
        : HouseFullScreen(std::move(core), AdFormat::Rewarded, kRewardedCalls, std::move(adUnitId), served) {}
    void show(std::function<void(const Reward&)> onReward) override {
        // A reward handler that does nothing still makes this a rewarded show.
        showWith(onReward ? std::move(onReward) : [](const Reward&) {});
    }
};

// The player's acts on the ad that shows reach it through its format's class.
template <class F>
bool onShowing(Core& core, F&& act) {
    AdHandle* showing = core.showing;
    if (!showing) return false;
    switch (showing->format()) {
        case AdFormat::Interstitial: act(static_cast<HouseInterstitial&>(*showing)); break;
        case AdFormat::Rewarded: act(static_cast<HouseRewarded&>(*showing)); break;
        case AdFormat::AppOpen: act(static_cast<HouseAppOpen&>(*showing)); break;
        case AdFormat::Banner: assert(false && "a banner never shows full screen"); break;
    }
    return true;
}

// The handle is made when the answer arrives, so that a failed load never hands one out.
template <class House, class Ad>
void load(const std::shared_ptr<Core>& core, const CallNames& names, std::string_view adUnitId,
          AdClient::LoadCallback<Ad> onLoaded) {
    core->record(names.load, std::string(adUnitId));
    core->network.submit(
        core->realTime() + core->settings.latencySeconds,
        [weakCore = std::weak_ptr<Core>(core), adUnitId = std::string(adUnitId), refused = core->refusal(adUnitId),
         answer = core->settings.answer, inventory = core->inventory,
         onLoaded = std::move(onLoaded)](double due, std::uint64_t request, NetworkSide& side, Answers& out) mutable {
            Served served = serve(refused, answer, *inventory, side);
            out.push_back({due, request, [weakCore, adUnitId, served, onLoaded = std::move(onLoaded)] {
                               if (!served.filled) {
                                   raise(onLoaded, nullptr, served.error);
                               } else if (weakCore.lock()) {
                                   raise(onLoaded, std::make_unique<House>(weakCore, adUnitId, served.creative),
                                         std::nullopt);
                               }
                           }});
        });
}

}  // namespace

HouseAdClient::HouseAdClient(std::function<double()> realTime, std::function<bool()> online)
    : core_(std::make_shared<Core>(std::move(realTime), std::move(online))) {}

HouseAdClient::~HouseAdClient() = default;

void HouseAdClient::initialize(InitializeCallback onComplete) {
    core_->record("initialize");
    core_->answerAfter(core_->settings.latencySeconds,
                       [onComplete = std::move(onComplete), status = InitializationStatus{core_->online()}] {
                           raise(onComplete, status);
                       });
}

// The consent information is the player's own answer, kept here: it needs no network.
void HouseAdClient::updateConsentInfo(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) {
    core_->record("consent.update",
                  parameters.tagForUnderAgeOfConsent ? "tagForUnderAgeOfConsent=true" : "tagForUnderAgeOfConsent=false");
    core_->answerAfter(0, [onUpdated = std::move(onUpdated)] { raise(onUpdated, std::nullopt); });
}

void HouseAdClient::loadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    core_->record("consent.form");
    if (core_->consent() || core_->whenUnasked) {
        core_->answerAfter(0, [onDismissed = std::move(onDismissed)] { raise(onDismissed, std::nullopt); });
        return;
    }
    core_->formShowing = true;
    core_->formWaiting.push_back(std::move(onDismissed));
}

bool HouseAdClient::canRequestAds() const {
    core_->record("consent.canRequestAds");
    return core_->mayRequestAds();
}

void HouseAdClient::showPrivacyOptionsForm(ConsentCallback onDismissed) {
    core_->record("consent.privacyOptions");
    core_->formShowing = true;
    core_->formWaiting.push_back(std::move(onDismissed));
}

std::unique_ptr<BannerView> HouseAdClient::createBanner(std::string_view adUnitId, AdSize size, AdPosition position) {
    std::string detail = std::string(adUnitId) + " " + std::to_string(size.width) + "x" +
                         std::to_string(size.height) + " " + std::string(toString(position));
    core_->record("banner.create", detail);
    return std::make_unique<HouseBanner>(core_, std::string(adUnitId), size, position, std::move(detail));
}

void HouseAdClient::loadInterstitial(std::string_view adUnitId, const AdRequest&,
                                     LoadCallback<InterstitialAd> onLoaded) {
    load<HouseInterstitial>(core_, kInterstitialCalls, adUnitId, std::move(onLoaded));
}

void HouseAdClient::loadRewarded(std::string_view adUnitId, const AdRequest&, LoadCallback<RewardedAd> onLoaded) {
    load<HouseRewarded>(core_, kRewardedCalls, adUnitId, std::move(onLoaded));
}

void HouseAdClient::loadAppOpen(std::string_view adUnitId, const AdRequest&, LoadCallback<AppOpenAd> onLoaded) {
    load<HouseAppOpen>(core_, kAppOpenCalls, adUnitId, std::move(onLoaded));
}

void HouseAdClient::openAdInspector(InspectorCallback onClosed) {
    core_->record("adInspector.open");
    core_->inspectorOpen = true;
    core_->inspectorWaiting.push_back(std::move(onClosed));
}

void HouseAdClient::subscribeAppStateChanges(AppStateListener listener) {
    core_->record("appState.subscribe");
    core_->appStateListeners.push_back(std::move(listener));
}

void HouseAdClient::runOnMainThread(std::function<void()> action) { core_->mainThread.post(std::move(action)); }

void HouseAdClient::pump() {
    assert(!core_->pumping && "pump called from inside one of its own answers");
    core_->pumping = true;
    // The answers are taken first: what the main-thread work and the answers ask for now is
    // answered at a later pump.
    core_->network.collectDue(core_->realTime(), core_->delivering);
    core_->mainThread.runPending();
    for (Answer& answer : core_->delivering) answer.run();
    core_->delivering.clear();
    core_->pumping = false;
}

// --- consent -------------------------------------------------------------------------------------

Status HouseAdClient::openConsentStore(const std::filesystem::path& dir, Log& log) {
    std::string error;
    core_->store = ConsentStore::open(dir, log, error);
    core_->log = &log;
    return core_->store ? Status() : Status::failed(error);
}

void HouseAdClient::setStoredConsent(std::optional<ConsentAnswer> answer) {
    if (!core_->store) {
        core_->storedWithoutFile = answer;
        return;
    }
    std::string error;
    if (!core_->store->write(answer, error) && core_->log) core_->log->warning("consent not saved: " + error);
}

void HouseAdClient::setConsentWhenUnasked(std::optional<ConsentAnswer> answer) { core_->whenUnasked = answer; }

std::optional<ConsentAnswer> HouseAdClient::storedConsent() const { return core_->consent(); }

std::optional<ConsentAnswer> HouseAdClient::launchConsent() const {
    return core_->consent() ? core_->consent() : core_->whenUnasked;
}

bool HouseAdClient::consentFormShowing() const { return core_->formShowing; }

void HouseAdClient::answerConsent(ConsentAnswer answer) {
    if (!core_->formShowing) return;
    setStoredConsent(answer);
    core_->finishForm();
}

// --- the network and the screen ---------------------------------------------------------------------

HouseAdNetworkSettings& HouseAdClient::network() { return core_->settings; }

void HouseAdClient::setInventory(std::vector<HouseAdCreative> creatives) {
    core_->inventory = std::make_shared<const std::vector<HouseAdCreative>>(std::move(creatives));
}

const std::vector<HouseAdCreative>& HouseAdClient::inventory() const { return *core_->inventory; }

std::vector<ShownBanner> HouseAdClient::shownBanners() const {
    std::vector<ShownBanner> out;
    for (const AdHandle* h : core_->handles)
        if (h->format() == AdFormat::Banner && h->loaded && h->visible && !h->destroyedHandle())
            out.push_back({h->size, h->position, h->creative});
    return out;
}

std::optional<ShownFullScreen> HouseAdClient::shownFullScreen() const {
    const AdHandle* showing = core_->showing;
    if (!showing) return std::nullopt;
    return ShownFullScreen{showing->format(), showing->creative, core_->shownAt, core_->rewardGranted};
}

bool HouseAdClient::closeFullScreen() {
    Core& core = *core_;
    return onShowing(core, [&](auto& ad) {
        core.showing = nullptr;
        ad.closed(core);
    });
}

void HouseAdClient::clickFullScreen() {
    Core& core = *core_;
    onShowing(core, [&](auto& ad) { ad.clicked(core); });
}

void HouseAdClient::clickBanner(AdSize size) {
    for (AdHandle* h : core_->handles) {
        if (h->format() != AdFormat::Banner || h->size != size || !h->loaded || !h->visible || h->destroyedHandle())
            continue;
        static_cast<HouseBanner*>(h)->clicked(*core_);
        return;
    }
}

bool HouseAdClient::inspectorOpen() const { return core_->inspectorOpen; }

void HouseAdClient::closeInspector() {
    if (!core_->inspectorOpen) return;
    core_->inspectorOpen = false;
    for (InspectorCallback& waiting : core_->inspectorWaiting)
        core_->answerAfter(0, [waiting = std::move(waiting)] { raise(waiting, std::nullopt); });
    core_->inspectorWaiting.clear();
}

std::vector<LoadedAd> HouseAdClient::loadedAds() const {
    std::vector<LoadedAd> out;
    for (const AdHandle* h : core_->handles)
        if (h->loaded && !h->used && !h->destroyedHandle()) out.push_back({h->format(), h->adUnitId(), h->creative});
    return out;
}

void HouseAdClient::raiseAppState(AppState state) {
    for (const auto& listener : core_->appStateListeners)
        core_->answerAfter(0, [listener, state] { raise(listener, state); });
}

const std::vector<CallRecord>& HouseAdClient::calls() const { return core_->calls; }

}  // namespace hound
