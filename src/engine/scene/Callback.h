#pragma once
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Method.h"

namespace hound {

class Component;

// An operation bound by name in scene data, with its argument: a button's click
// listener, an animation event. Checked when the scene loads, so invoking it
// never meets an unknown operation.
//     {"target": "HUD/Canvas:GraphicsControls", "method": "PauseOnClick"}
//     {"target": "Menu:Menu", "method": "LevelSelected", "arg": 3}
struct Callback {
    Ref<Component> target;
    std::string method;
    std::optional<Value> arg;
    const MethodInfo* resolved = nullptr;

    // Calls the operation; a target destroyed since the scene loaded is skipped.
    void invoke() const;
};

void invokeAll(const std::vector<Callback>& callbacks);

}  // namespace hound
