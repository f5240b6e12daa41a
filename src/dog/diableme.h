#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Method.h"

namespace hound {

// Transient scene objects that hide themselves 2 seconds after they come on.
class diableme final : public Behaviour {
public:
    static void methods(MethodRegistrar& r);
    void OnEnable() override;
    void exitme();
};

}  // namespace hound
