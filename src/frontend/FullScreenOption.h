#pragma once
#include "engine/core/Behaviour.h"

namespace hound {

// F5 on a keyboard switches the display between full screen, at the desktop's
// own resolution, and a 1280 × 720 window. The choice is not saved.
class FullScreenOption final : public Behaviour {
public:
    void Update() override;
};

}  // namespace hound
