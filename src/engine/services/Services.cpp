#include "engine/services/Services.h"

#include <nlohmann/json.hpp>

#include "engine/scene/BuildContext.h"
#include "engine/services/RecordingAdClient.h"
#include "engine/services/RecordingAnalyticsClient.h"

namespace hound {

void Services::dump(nlohmann::json& out) const {
    nlohmann::json ads = nlohmann::json::array(), analytics = nlohmann::json::array();
    if (auto* rec = dynamic_cast<const RecordingAdClient*>(ads_.get()))
        for (const CallRecord& c : rec->calls()) ads.push_back({{"call", c.call}, {"realTime", c.realTime}});
    if (auto* rec = dynamic_cast<const RecordingAnalyticsClient*>(analytics_.get()))
        for (const AnalyticsRecord& e : rec->events())
            analytics.push_back({{"event", e.event}, {"realTime", e.realTime}});
    out["ads"] = std::move(ads);
    out["analytics"] = std::move(analytics);
}

}  // namespace hound
