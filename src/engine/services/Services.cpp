#include "engine/services/Services.h"

#include <nlohmann/json.hpp>

#include "engine/scene/BuildContext.h"
#include "engine/services/RecordingAnalyticsClient.h"

namespace hound {

void Services::dump(nlohmann::json& out) const {
    nlohmann::json ads = nlohmann::json::array(), analytics = nlohmann::json::array();
    for (const CallRecord& c : ads_->calls()) ads.push_back({{"call", c.call}, {"realTime", c.realTime}});
    if (auto* rec = dynamic_cast<const RecordingAnalyticsClient*>(analytics_.get()))
        for (const AnalyticsRecord& e : rec->events())
            analytics.push_back({{"event", e.event}, {"realTime", e.realTime}});
    out["ads"] = std::move(ads);
    out["analytics"] = std::move(analytics);
}

}  // namespace hound
