#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/PoseMixer.h"
#include "engine/scene/Callback.h"

namespace hound {

// What a clip does at its end: Once stops it (and rewinds it), Loop starts it
// over, PingPong plays it back and forth, ClampForever holds its last pose and
// keeps it playing. Default takes the player's own mode (Once when that is Default too).
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };
std::span<const std::string_view> enumNames(WrapMode);

// Bound operations called when a clip passes a time: the cut-scene camera's clip
// calls `cameraanim` at its end.
//     {"clip": "models/Cutscene.glb#fly", "atEnd": true,
//      "call": [{"target": ".:cutsceneanim", "method": "cameraanim"}]}
struct AnimationEvent {
    AssetRef<AnimationClip> clip;
    float time = 0;      // seconds from the clip's start
    bool atEnd = false;  // at the clip's length, whatever `time` says
    std::vector<Callback> call;
    void fields(FieldVisitor& v);
};

class Animation;

// One clip of a legacy player, by the clip's name.
class AnimationState {
public:
    const std::string& name() const { return clip_->name(); }
    const AnimationClip& clip() const { return *clip_; }
    float length() const { return clip_->length(); }  // seconds

    WrapMode wrapMode = WrapMode::Default;
    float speed = 1;   // factor on the game clock, >= 0
    float time = 0;    // seconds played; runs past the length for looping modes
    float weight = 0;  // 0..1, moved by cross-fades
    bool enabled = false;  // playing

    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    void setNormalizedTime(float t) { time = t * length(); }

private:
    friend class Animation;
    const AnimationClip* clip_ = nullptr;
    int binding_ = -1;
    float fadeTarget_ = 1;  // the weight a cross-fade moves toward
    float fadeRate_ = 0;    // per second; 0: no fade
    bool fresh_ = true;     // started and not yet advanced: an event at its start is due
    // The stretch of time played this frame, whose events are due after the pose.
    double passFrom_ = 0, passTo_ = 0;
    bool passIncluded_ = false, passDue_ = false;
    std::vector<std::pair<float, std::size_t>> events_;  // time, index into the player's events
};

// The legacy clip player: plays, cross-fades and stops clips by name on the
// transforms below its object (clip channel paths start at this object). States
// advance in the frame's animation stage by the frame's game time.
class Animation final : public AnimatedBehaviour {
public:
    static constexpr const char* kTypeName = "Animation";

    AssetRef<AnimationClip> clip;                // the default clip
    std::vector<AssetRef<AnimationClip>> clips;  // every clip it can play (the default joins them)
    bool playAutomatically = true;               // the default clip starts when the player is enabled
    // Seconds over which that automatic start fades in from the pose the bones hold
    // (a dead animal's remains fall from the pose they took over); 0 starts at once.
    float fadeIn = 0;
    WrapMode wrapMode = WrapMode::Default;       // for states that do not set their own
    std::vector<AnimationEvent> events;

    void fields(FieldVisitor& v) override;
    // Every event's clip is one of the player's, and no two clips share a name.
    std::optional<FieldError> checkFields() const override;
    void Awake() override;
    void OnEnable() override;

    // Plays the clip at once, without blending, and stops every other. A clip
    // already playing is not rewound. False when the player has no such clip (or no
    // default clip).
    bool Play();
    bool Play(std::string_view name);
    // Fades the clip in over `fadeLength` seconds and every other out, stopping them
    // when they are faded out. A clip already playing is not rewound.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();  // every clip, rewound
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;  // any clip

    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    AnimationState* operator[](std::string_view name) { return state(name); }
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    std::span<const AnimationState> states() const { return states_; }

    void evaluate(float deltaTime) override;

private:
    void setUp();
    void bind();
    WrapMode modeOf(const AnimationState& s) const;
    void advance(AnimationState& s, float deltaTime);
    float sampleTime(const AnimationState& s) const;
    void fireEvents(const AnimationState& s);
    void stop(AnimationState& s);

    std::vector<AnimationState> states_;
    PoseMixer mixer_;
    bool setUp_ = false;
    bool bound_ = false;
    std::vector<std::size_t> finished_;  // Once states that reached their end this frame
};

}  // namespace hound
