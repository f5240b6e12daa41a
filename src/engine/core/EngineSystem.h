#pragma once
#include <nlohmann/json_fwd.hpp>

namespace hound {

class Scene;

// A subsystem that takes part in the frame: physics, navigation, animation,
// audio, rendering... The frame loop calls each hook at its stage, systems in
// ascending `stageOrder()`.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int stageOrder() const { return 0; }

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
