#pragma once
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/services/CollectorAnalyticsClient.h"
#include "engine/services/HouseAdClient.h"

namespace hound {

// The ad client and the analytics client of the run. The ad client's answers
// are delivered at the input stage of each frame; a move of the application to
// the background or back reaches its subscribers.
class Services final : public EngineSystem {
public:
    Services(std::unique_ptr<HouseAdClient> ads, std::unique_ptr<CollectorAnalyticsClient> analytics)
        : ads_(std::move(ads)), analytics_(std::move(analytics)) {}

    HouseAdClient& ads() { return *ads_; }
    CollectorAnalyticsClient& analytics() { return *analytics_; }

    unsigned stages() const override { return stage::kInput; }

    void input() override { ads_->pump(); }
    void applicationPaused(bool paused) override {
        ads_->raiseAppState(paused ? AppState::Background : AppState::Foreground);
    }
    void dump(nlohmann::json& out) const override;

private:
    std::unique_ptr<HouseAdClient> ads_;
    std::unique_ptr<CollectorAnalyticsClient> analytics_;
};

}  // namespace hound
