#pragma once
#include "engine/core/EngineSystem.h"

namespace hound {

// The audio of the run. The master volume is the listener's gain: 0 mutes
// everything, 1 plays sounds at their own volume.
class Audio final : public EngineSystem {
public:
    float masterVolume = 1;
};

}  // namespace hound
