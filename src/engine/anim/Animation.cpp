/*
 * Plays clips by name: each clip gets a state with its own time, weight and fade, and evaluate()
 * turns those states into one mixed pose and a set of event calls. Play, CrossFade and Stop change
 * the states alone, so the bones follow at the next evaluate(). States are built once, on first
 * need, and bound to the bones later, on the first evaluate(). Within a frame the order is fades
 * and time, pose, stopping of finished clips, then events.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/ModelInstance.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"
#include "engine/scene/Paths.h"

namespace hound {

std::span<const std::string_view> enumNames(WrapMode) {
    static constexpr std::array<std::string_view, 5> names{"Default", "Once", "Loop", "PingPong", "ClampForever"};
    return names;
}

void AnimationEvent::fields(FieldVisitor& v) {
    v("clip", clip);
    v("time", time);
    v("atEnd", atEnd);
    v("call", call);
}

void Animation::fields(FieldVisitor& v) {
    AnimatedBehaviour::fields(v);
    v("clip", clip);
    v("clips", clips);
    v("playAutomatically", playAutomatically);
    v("fadeIn", fadeIn);
    v("wrapMode", wrapMode);
    v("events", events);
}

// Returns the first problem found, or nullopt when the fields are usable.
std::optional<FieldError> Animation::checkFields() const {
    if (fadeIn < 0) return FieldError{"fadeIn", "seconds, 0 or more"};
    auto holds = [&](const AnimationClip& c) {
        if (clip && clip->sameClip(c)) return true;
        for (const AssetRef<AnimationClip>& r : clips)
            if (r && r->sameClip(c)) return true;
        return false;
    };
    std::vector<const AnimationClip*> all;
    for (const AssetRef<AnimationClip>& r : clips)
        if (r) all.push_back(r.get());
    if (clip) all.push_back(clip.get());
    // Compares each pair once. The same clip may be listed twice, or stand in both clips and clip;
    // two different clips under one name are refused, since state() finds by name and could reach
    // just the first.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (all[i]->name() == all[j]->name() && !all[i]->sameClip(*all[j]))
                return FieldError{"clips", "\"" + all[j]->path() + "\" and \"" + all[i]->path() +
                                               "\" share the name \"" + all[i]->name() + "\" by which clips are played"};
    for (std::size_t i = 0; i < events.size(); ++i) {
        std::string at = "events[" + std::to_string(i) + "]: ";
        if (!events[i].clip) return FieldError{"events", at + "no clip"};
        if (!holds(*events[i].clip.get()))
            return FieldError{"events", at + "clip \"" + events[i].clip->path() + "\" is not one of the player's clips"};
    }
    return std::nullopt;
}

void Animation::Awake() { setUp(); }

// A state that is already enabled is left to run on instead of being replaced by the automatic
// clip.
void Animation::OnEnable() {
    AnimatedBehaviour::OnEnable();
    if (!playAutomatically || !clip || isPlaying()) return;
    if (fadeIn > 0) CrossFade(clip->name(), fadeIn);
    else Play();
}

// Awake, state() and evaluate() all come through here, so Play works even before Awake. The states
// are all in place before state() hands out a pointer into the vector.
void Animation::setUp() {
    if (setUp_) return;
    setUp_ = true;
    auto addState = [&](const AnimationClip* c) {
        for (const AnimationState& s : states_)
            if (s.name() == c->name()) {
                if (!s.clip().sameClip(*c))
                    engine().log.warning("Animation on \"" + objectPath(gameObject()) + "\": two clips named \"" +
                                         c->name() + "\"; \"" + c->path() + "\" is left out");
                return;
            }
        AnimationState s;
        s.clip_ = c;
        states_.push_back(std::move(s));
    };
    for (const AssetRef<AnimationClip>& c : clips)
        if (c) addState(c.get());
    if (clip) addState(clip.get());
    for (std::size_t e = 0; e < events.size(); ++e) {
        const AnimationEvent& ev = events[e];
        if (!ev.clip) continue;
        // Matched by the clip itself, not by name, so an event of a clip left out over a name
        // clash does not land on its namesake.
        auto it = std::find_if(states_.begin(), states_.end(),
                               [&](const AnimationState& s) { return s.clip().sameClip(*ev.clip.get()); });
        if (it == states_.end()) {
            engine().log.warning("Animation on \"" + objectPath(gameObject()) + "\": an event's clip \"" +
                                 ev.clip->path() + "\" is not one of its clips");
            continue;
        }
        // For a clip of 2 seconds, an event time of 3 becomes 2 and one of -1 becomes 0, so the
        // event stays within what playback passes.
        float t = ev.atEnd ? it->length() : std::clamp(ev.time, 0.0f, it->length());
        it->events_.emplace_back(t, e);
    }
    // The pairs sort by time, then by index, so events at the same time fire in the order of the
    // events list. The indices stay in use in fireEvents(), so that list must keep its order from
    // here on.
    for (AnimationState& s : states_) std::stable_sort(s.events_.begin(), s.events_.end());
}

// Clips are bound on their first frame, once every Awake (and so every model's
// node objects) is done.
void Animation::bind() {
    bound_ = true;
    for (ModelInstance* m : gameObject().GetComponentsInChildren<ModelInstance>(true)) m->build();
    for (AnimationState& s : states_) {
        s.binding_ = mixer_.bind(*s.clip_, transform());
        if (mixer_.boundChannels(s.binding_) == 0 && !s.clip_->channels().empty())
            engine().log.warning("Animation on \"" + objectPath(gameObject()) + "\": clip \"" + s.clip_->path() +
                                 "\" moves nothing: none of its nodes is below the object");
    }
    finished_.reserve(states_.size());
}

AnimationState* Animation::state(std::string_view name) {
    setUp();
    for (AnimationState& s : states_)
        if (s.name() == name) return &s;
    return nullptr;
}

// The cast is needed because the first query may have to build the states.
const AnimationState* Animation::state(std::string_view name) const {
    return const_cast<Animation*>(this)->state(name);
}

// Rewinds as well as silences. The fade target can stay as it is, because evaluate() reads it only
// while the rate is above 0. The fresh mark lets the next run fire an event lying exactly at its
// start time.
void Animation::stop(AnimationState& s) {
    s.enabled = false;
    s.weight = 0;
    s.time = 0;
    s.fadeRate_ = 0;
    s.fresh_ = true;
}

bool Animation::Play() { return clip && Play(clip->name()); }

// A clip that is already playing is not rewound: it goes on from its time at full weight, with its
// fade cancelled. The others are cut at once. An unknown name returns false and disturbs nothing.
bool Animation::Play(std::string_view name) {
    AnimationState* target = state(name);
    if (!target) return false;
    for (AnimationState& s : states_)
        if (&s != target && s.enabled) stop(s);
    if (!target->enabled) {
        target->enabled = true;
        target->fresh_ = true;
    }
    target->weight = 1;
    target->fadeRate_ = 0;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    if (fadeLength <= 0.0f) {
        Play(name);
        return;
    }
    AnimationState* target = state(name);
    if (!target) return;
    // Weight per second for a full 0 to 1 change: a fade length of 0.5 gives a rate of 2, so a
    // state at weight 0.6 is gone after 0.3 seconds.
    float rate = 1.0f / fadeLength;
    for (AnimationState& s : states_) {
        if (&s == target || !s.enabled) continue;
        s.fadeTarget_ = 0;
        s.fadeRate_ = rate;
    }
    // A target still fading out keeps its time and weight and rises again from there; a stopped
    // one starts from weight 0.
    if (!target->enabled) {
        target->enabled = true;
        target->fresh_ = true;
        target->weight = 0;
    }
    target->fadeTarget_ = 1;
    target->fadeRate_ = rate;
}

void Animation::Stop() {
    for (AnimationState& s : states_) stop(s);
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = state(name)) stop(*s);
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    for (const AnimationState& s : states_)
        if (s.enabled) return true;
    return false;
}

// The state's own mode wins over the player's; when both are Default the clip plays once.
WrapMode Animation::modeOf(const AnimationState& s) const {
    WrapMode m = s.wrapMode == WrapMode::Default ? wrapMode : s.wrapMode;
    return m == WrapMode::Default ? WrapMode::Once : m;
}

// The state's time runs on without wrapping and is folded into the clip here. With a length of 2,
// time 3 samples at 1 in both Loop and PingPong, while time 3.5 gives 1.5 in Loop and 0.5 in
// PingPong.
float Animation::sampleTime(const AnimationState& s) const {
    float len = s.length();
    if (len <= 0.0f) return 0.0f;
    switch (modeOf(s)) {
        case WrapMode::Loop: return repeat(s.time, len);
        case WrapMode::PingPong: {
            float t = repeat(s.time, 2.0f * len);
            return t <= len ? t : 2.0f * len - t;
        }
        default: return std::clamp(s.time, 0.0f, len);
    }
}

// A negative speed counts as 0. The span covered is stored apart from the time, because stop()
// resets the time before fireEvents() needs the span.
void Animation::advance(AnimationState& s, float deltaTime) {
    double from = s.time;
    double to = from + static_cast<double>(deltaTime) * std::max(s.speed, 0.0f);
    s.time = static_cast<float>(to);
    s.passFrom_ = from;
    s.passTo_ = to;
    s.passIncluded_ = s.fresh_;
    s.passDue_ = !s.events_.empty();
    s.fresh_ = false;
    // ClampForever is not listed as finished, so it stays enabled and holds its last pose.
    if (modeOf(s) == WrapMode::Once && to >= s.length())
        finished_.push_back(static_cast<std::size_t>(&s - states_.data()));
}

void Animation::evaluate(float deltaTime) {
    setUp();
    if (!bound_) bind();
    finished_.clear();
    bool any = false;
    float total = 0;
    for (AnimationState& s : states_) {
        // Cleared even for states that are off, so that an earlier frame's span cannot fire again.
        s.passDue_ = false;
        if (!s.enabled) continue;
        if (s.fadeRate_ > 0.0f) {
            s.weight = moveTowardsScalar(s.weight, s.fadeTarget_, s.fadeRate_ * deltaTime);
            if (s.weight == s.fadeTarget_) s.fadeRate_ = 0;
            if (s.weight <= 0.0f && s.fadeTarget_ <= 0.0f) {
                stop(s);  // faded out
                continue;
            }
        }
        advance(s, deltaTime);
        total += s.weight;
        any = true;
    }
    if (any) {
        // Weights over 1 in all are scaled down; under 1 the rest pose makes up the difference.
        float scale = total > 1.0f ? 1.0f / total : 1.0f;
        // Weights of 1 and 0.6 total 1.6, so the scale is 0.625 and they enter as 0.625 and 0.375.
        // A clip that finished this frame is still enabled here and so shows its end pose.
        mixer_.begin();
        for (const AnimationState& s : states_)
            if (s.enabled) mixer_.add(s.binding_, sampleTime(s), s.weight * scale);
        mixer_.apply();
    }
    // Played to the end: stopped before the events, so that an event may play it again.
    for (std::size_t i : finished_) stop(states_[i]);
    // stop() leaves the stored span alone, so a clip that has just ended still fires its last
    // events.
    for (const AnimationState& s : states_)
        if (s.passDue_) fireEvents(s);
}

void Animation::fireEvents(const AnimationState& s) {
    // Copied: an event may stop or play this very clip.
    double from = s.passFrom_, to = s.passTo_;
    bool included = s.passIncluded_;
    float len = s.length();
    // Going backward, the high end is where the pass begins, so that is the end left out unless
    // the run has just started.
    auto fire = [&](float lo, float hi, bool loIncluded, bool backward) {
        for (const auto& [t, index] : s.events_) {
            bool in = backward ? (t >= lo && (t < hi || (loIncluded && t == hi))) : inPass(t, lo, hi, loIncluded);
            if (in) invokeAll(events[index].call);
        }
    };
    WrapMode mode = modeOf(s);
    if (mode == WrapMode::PingPong && len > 0.0f) {
        // Forward on even passes, backward on odd ones; a turning point is one moment,
        // so it counts in the pass that reaches it only.
        auto pass = static_cast<long long>(std::floor(from / len));
        // With length 2, a step from 1.5 to 2.5 gives a forward pass over 1.5 to 2 and a backward
        // one over 2 to 1.5; an event at 2 fires in the first alone. The cap bounds the work when
        // a long frame meets a very short clip, and passes beyond it fire nothing.
        for (int n = 0; n < kMaxPassesPerFrame; ++n, ++pass) {
            double start = static_cast<double>(pass) * len;
            double lo = std::max(from - start, 0.0), hi = std::min(to - start, static_cast<double>(len));
            bool incl = n == 0 && included;
            // An empty span counts only on a fresh start, so a first frame with no time step still
            // fires an event at the start.
            if (hi > lo || (incl && hi == lo)) {
                if (pass % 2 == 0)
                    fire(static_cast<float>(lo), static_cast<float>(hi), incl, false);
                else
                    fire(static_cast<float>(len - hi), static_cast<float>(len - lo), incl, true);
            }
            if (to - start <= len) break;
        }
        return;
    }
    // A PingPong clip of zero length also ends up here, handled as not looping.
    forEachPass(from, to, len, mode == WrapMode::Loop, included,
                [&](float lo, float hi, bool loIncluded) { fire(lo, hi, loIncluded, false); });
}

}  // namespace hound
