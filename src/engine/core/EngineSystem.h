#pragma once
#include <nlohmann/json_fwd.hpp>

namespace hound {

class Scene;

// The frame's stages that have a hook of their own, as bits.
namespace stage {
inline constexpr unsigned kInput = 1u << 0, kFixedStep = 1u << 1, kAnimate = 1u << 2, kRender = 1u << 3,
                          kEndFrame = 1u << 4, kAll = (1u << 5) - 1;
}

// A subsystem that takes part in the frame: physics, navigation, animation,
// audio, rendering... The frame loop calls each hook at its stage, systems in
// ascending `stageOrder()`, but only the hooks of the stages a system names in
// `stages()`: a frame makes a dozen calls instead of five for every system.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int stageOrder() const { return 0; }
    // The stages whose hooks it overrides (asked once, when it is installed).
    virtual unsigned stages() const { return stage::kAll; }

    virtual void input() {}      // the frame's input stage, before Start
    virtual void fixedStep() {}  // each physics step, after FixedUpdate: step and contacts
    virtual void animate() {}    // after Update and the routines, before LateUpdate
    virtual void render() {}     // after LateUpdate
    virtual void endFrame() {}   // after destruction and the scene switch
    // A scene has just gone live, or is about to be destroyed.
    virtual void sceneLoaded(Scene&) {}
    virtual void sceneUnloading(Scene&) {}
    // The application went to the background (true) or came back.
    virtual void applicationPaused(bool) {}
    // What this system adds to the state dump (top-level keys of `out`).
    virtual void dump(nlohmann::json&) const {}
};

}  // namespace hound
