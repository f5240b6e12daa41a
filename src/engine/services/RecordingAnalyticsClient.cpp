/*
 * Appends each design event, stamped with the injected clock at the moment of the call, to a list,
 * and merely counts initialisations.
 */
#include "engine/services/RecordingAnalyticsClient.h"

#include <utility>

namespace hound {

RecordingAnalyticsClient::RecordingAnalyticsClient(std::function<double()> realTime)
    : realTime_(std::move(realTime)) {}

void RecordingAnalyticsClient::initialize() { ++initializeCount_; }

void RecordingAnalyticsClient::designEvent(std::string_view eventName) {
    events_.push_back({std::string(eventName), realTime_()});
}

}  // namespace hound
