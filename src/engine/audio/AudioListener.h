#pragma once
#include "engine/core/Behaviour.h"

namespace hound {

// The ears of the scene, usually on the main camera: 3D sounds are heard from
// its object's position. The one enabled last is the one that listens.
class AudioListener final : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hound
