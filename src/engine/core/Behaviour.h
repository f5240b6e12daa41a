#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace hound {

struct Collision;
class Collider;

// A component with game logic. The engine calls its hooks at fixed moments of
// the frame (Engine::frame in Engine.cpp gives the order): Awake and OnEnable when its object is
// created or activated, Start before its first update, FixedUpdate every physics
// step, Update every frame, LateUpdate after the frame's updates and animation,
// OnDisable and OnDestroy on the way out. Within a stage, classes run in their
// execution order, then in creation order.
class Behaviour : public Component {
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Contacts, delivered after each physics step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Enabled, on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Timed routines (see Routine.h). Starting one on an inactive object does nothing
    // but write a warning.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed calls by operation name, in game seconds. They run even while the
    // object is inactive, and end with the object.
    void Invoke(std::string_view operation, float seconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

    // Where it is in its life: Awake has run; Start has run; OnEnable has run
    // without a matching OnDisable. And its routines started and not yet ended.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool live() const { return live_; }
    int routineCount() const { return routineCount_; }

protected:
    Behaviour() = default;  // only subclasses are components of a scene
    void onEnabledChanged() override;

private:
    // The world runs the lifecycle, the scheduler the routines.
    friend class World;
    friend class RoutineScheduler;

    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    int routineCount_ = 0;
    bool pendingStart_ = false;
    std::uint64_t startQueuedInFrame_ = 0;  // the frame count when it joined the Start queue
    bool unregistered_ = false;  // destroyed: the stage lists drop it before it is freed
};

}  // namespace hound
