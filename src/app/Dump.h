#pragma once
#include <nlohmann/json.hpp>

namespace hound {

class Engine;

// The state of a run as one JSON object: clocks, class-wide fields, the settings
// store, every object with its reflected fields, and what the systems record
// (analytics, ad calls, links, the log).
nlohmann::json dumpState(Engine& engine);

}  // namespace hound
