// The headless analytics client: keeps every design event for the state dump and the tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/services/AnalyticsClient.h"

namespace hound {

struct AnalyticsRecord {
    std::string event;
    double realTime = 0;  // seconds on the engine's real clock when the game sent it
};

// Events are kept whether or not `initialize` came first, so that a test can start from the
// gameplay scene without the menu; `initializeCount` lets it check the menu's part separately.
class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    // `realTime`: seconds on the engine's real clock, read for each event.
    explicit RecordingAnalyticsClient(std::function<double()> realTime);

    void initialize() override;
    void designEvent(std::string_view eventName) override;

    // Valid until the client is destroyed; in the order they were sent.
    const std::vector<AnalyticsRecord>& events() const { return events_; }
    int initializeCount() const { return initializeCount_; }

private:
    std::function<double()> realTime_;
    std::vector<AnalyticsRecord> events_;
    int initializeCount_ = 0;
};

}  // namespace hound
