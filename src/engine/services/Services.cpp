/*
 * Copies what both clients have recorded into the state dump, replacing whatever `out` held under
 * "ads" and "analytics".
 */
#include "engine/services/Services.h"

#include <nlohmann/json.hpp>

#include "engine/scene/BuildContext.h"

namespace hound {

void Services::dump(nlohmann::json& out) const {
    // Created as arrays, so a run without calls dumps [] rather than null.
    nlohmann::json ads = nlohmann::json::array(), analytics = nlohmann::json::array();
    for (const CallRecord& c : ads_->calls()) ads.push_back({{"call", c.call}, {"realTime", c.realTime}, {"detail", c.detail}});
    for (const AnalyticsRecord& e : analytics_->events())
        analytics.push_back({{"event", e.event}, {"realTime", e.realTime}});
    out["ads"] = std::move(ads);
    out["analytics"] = std::move(analytics);
}

}  // namespace hound
