// The game-analytics client as the game sees it: named design events.
#pragma once
#include <string_view>

namespace hound {

// Main thread only. Sending never blocks the frame and never fails in a way the game sees.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    // The menu calls this on every start, with the collector's address of its scene data
    // (empty: events are kept on this machine only); a client already initialised keeps its state.
    virtual void initialize(std::string_view collectorUrl) = 0;

    // `eventName` is sent as given, e.g. "Level_Started_3" or "GameLauched_MenuOnce".
    virtual void designEvent(std::string_view eventName) = 0;
};

}  // namespace hound
