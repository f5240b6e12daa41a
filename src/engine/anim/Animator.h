#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PoseMixer.h"

namespace hound {

struct MethodInfo;

// Plays a controller's state machine on the transforms below its object: clip
// channel paths are taken from this object down (a ModelInstance on the same
// object provides them). Parameters are addressed by name or by the id that
// StringToHash gives for the name; hash names once and keep the ids.
//
// Each frame's animation stage: the states playing advance by the frame's game
// time times `speed`; a finished cross-fade settles; transitions are tested (from
// any state first, then from the current one, in the file's order) and the first
// whose conditions hold starts, consuming the triggers it tests; the pose is mixed
// and written; then the events whose times were passed are called. Setting an
// unknown parameter, or one of another type, writes a warning to the log once and
// does nothing.
class Animator final : public AnimatedBehaviour {
public:
    static constexpr const char* kTypeName = "Animator";

    AssetRef<AnimatorController> controller;
    float speed = 1;  // factor on the game clock, >= 0

    void fields(FieldVisitor& v) override;
    void Awake() override;

    // The id of a parameter or state name: 32-bit FNV-1a of its bytes, as a signed int.
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    // Moves the parameter toward `value` by one step of critically damped smoothing:
    // `dampTime` seconds is roughly the time to get there, `deltaTime` the step
    // (usually the frame time). The smoother's speed is kept per parameter.
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    // Bools, and triggers (set until a transition consumes them or ResetTrigger).
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool HasParameter(int id) const;

    // Jumps to a state at once, at `normalizedTime` (0 = its start, 1 = the end of its first pass).
    void Play(std::string_view state, float normalizedTime = 0);
    // Cross-fades to a state over `seconds`.
    void CrossFade(std::string_view state, float seconds);

    struct StateInfo {
        int nameHash = 0;
        float normalizedTime = 0;  // passes played: 2.5 is halfway through the third
        float length = 0;          // seconds of one pass at speed 1
        float speed = 1;
        bool loop = false;
        bool IsName(std::string_view name) const { return nameHash == StringToHash(name); }
    };
    // During a cross-fade the current state is the one being left, the next one the
    // one entered; otherwise there is no next state (its hash is 0).
    StateInfo GetCurrentAnimatorStateInfo() const;
    StateInfo GetNextAnimatorStateInfo() const;
    bool IsInTransition() const { return fading_; }
    // The current state's name ("" before the controller is set up).
    const std::string& currentStateName() const;

    void evaluate(float deltaTime) override;

private:
    struct Param {
        int id;
        AnimatorController::ParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // of damped SetFloat
    };
    // A state playing: its normalized time runs on through passes.
    struct Playing {
        int state = -1;
        double normalized = 0;
        bool fresh = true;  // nothing played yet: an event at its very start is due
    };
    // The operation an event calls on one behaviour of this object.
    struct Receiver {
        Ref<Component> target;
        const MethodInfo* method;
        std::optional<Value> arg;
    };
    struct EventHook {
        std::uint32_t first = 0, count = 0;  // into receivers_
    };
    // A stretch of a state's clip passed this frame, whose events are due.
    struct Passed {
        int state;
        double from, to;
        bool fromIncluded;
    };

    bool ready();
    void setUp();
    void bindClips();
    void resolveEvents();
    // The parameter with `id` when it has type `type` (a trigger also reads as a
    // bool when `readingBool`); else a warning, once per id, and null.
    Param* param(int id, AnimatorController::ParameterType type, bool readingBool = false);
    const Param* param(int id, AnimatorController::ParameterType type, bool readingBool = false) const;
    void warnOnce(int id, const char* what) const;

    float stateLength(int state) const;
    void advance(Playing& p, float deltaTime);
    bool conditionsHold(const AnimatorController::Transition& t) const;
    bool exitTimeReached(const AnimatorController::Transition& t, const Playing& p, double before) const;
    bool tryTransitions(double currentBefore);
    void start(int state, float duration, float offset);
    void mix(const Playing& p, float weight);
    void callEvents();
    StateInfo info(const Playing& p) const;

    const AnimatorController* set_ = nullptr;  // the controller set up for
    std::vector<Param> params_;
    PoseMixer mixer_;
    std::vector<int> stateBinding_;               // per state: mixer binding of its clip, -1 for blends
    std::vector<std::vector<int>> motionBinding_;  // per state: mixer binding of each blend motion
    std::vector<Receiver> receivers_;
    std::vector<std::vector<EventHook>> hooks_;  // per state, per event
    Playing active_;   // the state playing, or being faded into
    Playing leaving_;  // the state being faded out of
    bool fading_ = false;
    bool leavingFrozen_ = false;  // fading out of a held pose (a cross-fade cut short)
    float fadeElapsed_ = 0, fadeDuration_ = 0;
    Passed passed_[2];  // this frame's: the state playing and the one faded out of
    int passedCount_ = 0;
    mutable std::vector<int> warned_;
};

}  // namespace hound
