#pragma once
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/services/AdClient.h"
#include "engine/services/AnalyticsClient.h"

namespace hound {

// The ad client and the analytics client of the run. Headless runs get the
// recording clients; the windowed game may install others. The ad client's
// answers are delivered at the input stage of each frame.
class Services final : public EngineSystem {
public:
    Services(std::unique_ptr<AdClient> ads, std::unique_ptr<AnalyticsClient> analytics)
        : ads_(std::move(ads)), analytics_(std::move(analytics)) {}

    AdClient& ads() { return *ads_; }
    AnalyticsClient& analytics() { return *analytics_; }

    void input() override { ads_->pump(); }
    void dump(nlohmann::json& out) const override;

private:
    std::unique_ptr<AdClient> ads_;
    std::unique_ptr<AnalyticsClient> analytics_;
};

}  // namespace hound
