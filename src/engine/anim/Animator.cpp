/*
 * Runs a controller's state machine and turns it into a bone pose each frame. Parameters set by
 * game code are stored here and tested by transitions, which either switch the active state or
 * start a cross-fade from it. Each evaluation advances the playing states, tests transitions,
 * mixes the clips by weight, writes the pose and then calls the events that were passed. Set-up
 * copies the parameters as soon as a controller is available, while clips and event receivers are
 * bound on the first evaluation. Bindings, hooks and parameters are addressed by their index in
 * the controller, so they are rebuilt together when it changes.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <utility>

#include "engine/anim/ModelInstance.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"
#include "engine/scene/Paths.h"

namespace hound {

using Type = AnimatorController::ParameterType;

namespace {

const char* typeName(Type t) {
    switch (t) {
        case Type::Float: return "float";
        case Type::Int: return "int";
        case Type::Bool: return "bool";
        case Type::Trigger: return "trigger";
    }
    return "parameter";
}

// A pose clip (one key) still needs a clock for its normalized time: it counts as a second.
double clockLength(float length) { return length > 0.0f ? length : 1.0; }

// Where in one pass a state is: looping states wrap, others hold their end.
double withinPass(double normalized, bool loop) {
    if (!loop) return std::min(normalized, 1.0);
    // 2.25 passes give 0.25; exactly 2 gives 0, the start of the next pass.
    return normalized - std::floor(normalized);
}

}  // namespace

void Animator::fields(FieldVisitor& v) {
    AnimatedBehaviour::fields(v);
    v("controller", controller);
    v("speed", speed);
}

void Animator::Awake() { ready(); }

bool Animator::ready() {
    if (!controller) return false;
    // Comparing pointers makes a controller assigned later take effect at the next setter, Play,
    // CrossFade or evaluate call.
    if (set_ != controller.get()) setUp();
    return true;
}

// Drops everything that indexes into the previous controller and starts at the entry state.
// Parameter values return to their defaults. The binding lists stay empty, which is how evaluate()
// knows that clips must be bound again.
void Animator::setUp() {
    set_ = controller.get();
    params_.clear();
    for (const AnimatorController::Parameter& p : set_->parameters) {
        Param v{p.id, p.type};
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_.push_back(v);
    }
    stateBinding_.clear();
    motionBinding_.clear();
    hooks_.clear();
    receivers_.clear();
    mixer_ = PoseMixer{};
    active_ = Playing{set_->entry, 0, true};
    fading_ = false;
    passedCount_ = 0;
}

// Clips are bound on the first frame they play, once every Awake (and so every
// model's node objects) is done.
void Animator::bindClips() {
    // Channel paths are matched against node objects, so these must exist before the first bind.
    for (ModelInstance* m : gameObject().GetComponentsInChildren<ModelInstance>(true)) m->build();
    auto bind = [&](const AnimationClip& clip) {
        int b = mixer_.bind(clip, transform());
        if (mixer_.boundChannels(b) == 0 && !clip.channels().empty())
            engine().log.warning("Animator on \"" + objectPath(gameObject()) + "\": clip \"" + clip.path() +
                                 "\" moves nothing: none of its nodes is below the object");
        return b;
    };
    for (const AnimatorController::State& s : set_->states) {
        // Both lists get an entry for every state, -1 or an empty list where it does not apply, so
        // a state's index works in either.
        stateBinding_.push_back(s.clip ? bind(*s.clip) : -1);
        std::vector<int> motions;
        for (const AnimatorController::Motion& m : s.motions) motions.push_back(bind(*m.clip));
        motionBinding_.push_back(std::move(motions));
    }
    resolveEvents();
}

// Looks up the behaviours that can take each event, once, so that playing needs no search by name.
// An event may have several receivers; they lie side by side in receivers_, and its hook keeps the
// first index and the count. If the first event finds two and the second one, the hooks are {0, 2}
// and {2, 1}.
void Animator::resolveEvents() {
    for (const AnimatorController::State& s : set_->states) {
        std::vector<EventHook> hooks;
        for (const AnimatorController::Event& e : s.events) {
            EventHook h{static_cast<std::uint32_t>(receivers_.size()), 0};
            for (const auto& c : gameObject().components()) {
                const MethodInfo* m = c->classInfo().findMethod(e.function);
                // An event without an argument matches only methods without parameters, one with
                // an argument only those with exactly one.
                if (!m || m->params.size() != (e.arg ? 1u : 0u)) continue;
                std::optional<Value> arg = e.arg;
                // A whole number in the data is held as an int; it is converted here because the
                // type test below demands an exact match.
                if (arg && m->params[0] == ValueType::Float && std::holds_alternative<int>(*arg))
                    arg = static_cast<float>(std::get<int>(*arg));
                bool fits = !arg || (m->params[0] == ValueType::Bool && std::holds_alternative<bool>(*arg)) ||
                            (m->params[0] == ValueType::Int && std::holds_alternative<int>(*arg)) ||
                            (m->params[0] == ValueType::Float && std::holds_alternative<float>(*arg)) ||
                            (m->params[0] == ValueType::String && std::holds_alternative<std::string>(*arg));
                if (!fits) continue;
                receivers_.push_back({Ref<Component>(c.get()), m, std::move(arg)});
                ++h.count;
            }
            if (h.count == 0)
                engine().log.warning("Animator on \"" + objectPath(gameObject()) + "\": state \"" + s.name +
                                     "\": no behaviour of the object offers the event's operation \"" + e.function +
                                     "\"" + (e.arg ? " with that argument" : ""));
            // Added even when nothing was found, since callEvents() uses an event's index to find
            // its hook.
            hooks.push_back(h);
        }
        hooks_.push_back(std::move(hooks));
    }
}

// --- parameters -------------------------------------------------------------------------

void Animator::warnOnce(int id, const char* what) const {
    // Parameters and state names share this list, as both are identified by a name hash. An id
    // reported once stays silent for later problems of either kind, also after a change of
    // controller.
    for (int w : warned_)
        if (w == id) return;
    warned_.push_back(id);
    std::string about;
    if (!set_) {
        about = "no controller";
    } else if (int p = set_->findParameterById(id); p >= 0) {
        const AnimatorController::Parameter& param = set_->parameters[static_cast<std::size_t>(p)];
        about = "parameter \"" + param.name + "\" is a " + typeName(param.type) + ", not a " + what;
    } else {
        about = std::string("no ") + what + " with id " + std::to_string(id);
    }
    engine().log.warning("Animator on \"" + objectPath(gameObject()) + "\": " + about);
}

const Animator::Param* Animator::param(int id, Type type, bool readingBool) const {
    // The search stops at the first parameter with this id; if its type is wrong, control falls
    // through to the warning.
    for (const Param& p : params_)
        if (p.id == id) {
            if (p.type == type || (readingBool && p.type == Type::Trigger)) return &p;
            break;
        }
    warnOnce(id, (std::string(typeName(type)) + " parameter").c_str());
    return nullptr;
}

Animator::Param* Animator::param(int id, Type type, bool readingBool) {
    // Lets setters work before Awake. The const overload cannot set up, so a getter called before
    // then finds no parameters and returns its zero value.
    ready();
    return const_cast<Param*>(std::as_const(*this).param(id, type, readingBool));
}

void Animator::SetFloat(int id, float value) {
    if (Param* p = param(id, Type::Float)) p->f = value;
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    if (Param* p = param(id, Type::Float)) p->f = smoothDamp(p->f, value, p->velocity, dampTime, kNoSpeedLimit, deltaTime);
}

float Animator::GetFloat(int id) const {
    const Param* p = param(id, Type::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(int id, int value) {
    if (Param* p = param(id, Type::Int)) p->i = value;
}

int Animator::GetInteger(int id) const {
    const Param* p = param(id, Type::Int);
    return p ? p->i : 0;
}

void Animator::SetBool(int id, bool value) {
    if (Param* p = param(id, Type::Bool)) p->b = value;
}

bool Animator::GetBool(int id) const {
    const Param* p = param(id, Type::Bool, true);
    return p && p->b;
}

void Animator::SetTrigger(int id) {
    if (Param* p = param(id, Type::Trigger)) p->b = true;
}

void Animator::ResetTrigger(int id) {
    if (Param* p = param(id, Type::Trigger)) p->b = false;
}

// Unlike the getters, this logs nothing when the id is unknown, so it suits optional parameters.
bool Animator::HasParameter(int id) const {
    for (const Param& p : params_)
        if (p.id == id) return true;
    return false;
}

// --- states -------------------------------------------------------------------------------

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!ready()) return;
    int s = set_->findState(state);
    if (s < 0) {
        warnOnce(StringToHash(state), ("state \"" + std::string(state) + "\"").c_str());
        return;
    }
    // Replaces the active state even when it is the one requested, which restarts it. Clearing
    // fading_ also abandons a cross-fade under way, and the pose jumps at the next evaluation.
    active_ = Playing{s, normalizedTime, true};
    fading_ = false;
}

void Animator::CrossFade(std::string_view state, float seconds) {
    if (!ready()) return;
    int s = set_->findState(state);
    if (s < 0) {
        warnOnce(StringToHash(state), ("state \"" + std::string(state) + "\"").c_str());
        return;
    }
    start(s, seconds, 0);
}

Animator::StateInfo Animator::info(const Playing& p) const {
    // The default info has hash 0, which callers see as no state.
    if (!set_ || p.state < 0) return {};
    const AnimatorController::State& s = set_->states[static_cast<std::size_t>(p.state)];
    return {s.id, static_cast<float>(p.normalized), stateLength(p.state), s.speed, s.loop};
}

Animator::StateInfo Animator::GetCurrentAnimatorStateInfo() const { return info(fading_ ? leaving_ : active_); }

Animator::StateInfo Animator::GetNextAnimatorStateInfo() const { return fading_ ? info(active_) : StateInfo{}; }

const std::string& Animator::currentStateName() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    const Playing& p = fading_ ? leaving_ : active_;
    if (!set_ || p.state < 0) return none;
    return set_->states[static_cast<std::size_t>(p.state)].name;
}

namespace {

// The two neighbouring motions of a blend at parameter value x, and the second's weight.
struct BlendSpan {
    std::size_t lo, hi;
    float t;
};

// Needs at least one motion and ascending thresholds. Outside their range the end motion is used
// alone, with lo equal to hi. With thresholds 0, 2 and 6, a value of 3 gives lo 1, hi 2 and weight
// 0.25.
BlendSpan blendSpan(const std::vector<AnimatorController::Motion>& motions, float x) {
    if (x <= motions.front().threshold) return {0, 0, 0.0f};
    if (x >= motions.back().threshold) return {motions.size() - 1, motions.size() - 1, 0.0f};
    // Ends inside the list because x is below the last threshold. It stops with x above the lower
    // threshold and not above the upper, so the division never has a zero divisor.
    std::size_t hi = 1;
    while (motions[hi].threshold < x) ++hi;
    float a = motions[hi - 1].threshold, b = motions[hi].threshold;
    return {hi - 1, hi, (x - a) / (b - a)};
}

}  // namespace

float Animator::stateLength(int state) const {
    const AnimatorController::State& s = set_->states[static_cast<std::size_t>(state)];
    if (s.clip) return s.clip->length();
    BlendSpan b = blendSpan(s.motions, params_[static_cast<std::size_t>(s.blendParameter)].f);
    // A blend's length follows its weights: motions of 1 s and 2 s at weight 0.25 last 1.25 s. It
    // therefore changes with the parameter from frame to frame.
    return s.motions[b.lo].clip->length() * (1.0f - b.t) + s.motions[b.hi].clip->length() * b.t;
}

void Animator::advance(Playing& p, float deltaTime) {
    const AnimatorController::State& s = set_->states[static_cast<std::size_t>(p.state)];
    double length = clockLength(stateLength(p.state));
    double before = p.normalized;
    // Time is counted in passes: a step of 0.1 s at state speed 2 in a clip of 0.5 s adds 0.4.
    p.normalized += static_cast<double>(deltaTime) * s.speed / length;
    // Keeps the stretch in seconds and not wrapped, for callEvents() to use after the pose is
    // written. Two slots are enough for the active state and the one being left. The fresh flag is
    // recorded before it is cleared below, so an event at the very start is called once.
    if (!s.events.empty() && passedCount_ < 2)
        passed_[passedCount_++] = {p.state, before * length, p.normalized * length, p.fresh};
    p.fresh = false;
}

// Every condition must hold; a transition without conditions passes at once and then depends on
// its exit time alone.
bool Animator::conditionsHold(const AnimatorController::Transition& t) const {
    using Test = AnimatorController::Test;
    for (const AnimatorController::Condition& c : t.conditions) {
        const Param& p = params_[static_cast<std::size_t>(c.parameter)];
        float v = p.type == Type::Int ? static_cast<float>(p.i) : p.f;
        bool holds = false;
        switch (c.test) {
            case Test::TriggerSet: holds = p.b; break;
            case Test::BoolIs: holds = p.b == c.boolValue; break;
            case Test::Greater: holds = v > c.value; break;
            case Test::Less: holds = v < c.value; break;
            case Test::Equals: holds = p.i == static_cast<int>(c.value); break;
            case Test::NotEqual: holds = p.i != static_cast<int>(c.value); break;
        }
        if (!holds) return false;
    }
    return true;
}

// A looping state reaches an exit time below 1 once per pass (the transition waits
// for the next pass when its conditions come true just after); otherwise from the
// exit time on.
bool Animator::exitTimeReached(const AnimatorController::Transition& t, const Playing& p, double before) const {
    // Callers check that an exit time is present before calling.
    double e = *t.exitTime;
    const AnimatorController::State& s = set_->states[static_cast<std::size_t>(p.state)];
    if (!s.loop || e >= 1.0) return p.normalized >= e;
    // With exit time 0.75, a step from 0.70 to 0.80 gives k = 0 and reaches 0.75. The next step,
    // from 0.80 to 0.90, gives k = 1 and needs 1.75, so it has to wait for the next pass.
    double k = std::floor(before - e) + 1.0;  // the first pass whose exit point lies after `before`
    return k + e <= p.normalized;
}

// Starts at most one transition per call, the first that qualifies in list order. `activeBefore`
// is the active state's normalized time before this frame's advance, needed to see whether an exit
// point was crossed.
bool Animator::tryTransitions(double activeBefore) {
    auto fire = [&](const AnimatorController::Transition& t) {
        for (const AnimatorController::Condition& c : t.conditions) {
            Param& p = params_[static_cast<std::size_t>(c.parameter)];
            // Only triggers tested by the chosen transition are consumed; others stay set for a
            // later frame.
            if (p.type == Type::Trigger) p.b = false;
        }
        start(t.to, t.duration, t.offset);
    };
    for (int index : set_->anyStateTransitions) {
        const AnimatorController::Transition& t = set_->transitions[static_cast<std::size_t>(index)];
        // Otherwise a condition that stays true, such as a bool, would restart the state on every
        // frame.
        if (t.to == active_.state && !t.canTransitionToSelf) continue;
        if (t.exitTime && !exitTimeReached(t, active_, activeBefore)) continue;
        if (!conditionsHold(t)) continue;
        fire(t);
        return true;
    }
    // A cross-fade runs to its end; only a transition from any state cuts it short.
    if (fading_) return false;
    for (int index : set_->states[static_cast<std::size_t>(active_.state)].transitions) {
        const AnimatorController::Transition& t = set_->transitions[static_cast<std::size_t>(index)];
        if (t.exitTime && !exitTimeReached(t, active_, activeBefore)) continue;
        if (!conditionsHold(t)) continue;
        fire(t);
        return true;
    }
    return false;
}

void Animator::start(int state, float duration, float offset) {
    // Switching at once also keeps a zero duration out of the fade's division in evaluate().
    if (duration <= 0.0f) {
        active_ = Playing{state, offset, true};
        fading_ = false;
        return;
    }
    if (fading_) mixer_.freeze();  // cut short: fade out of the pose held now
    // Has to read fading_ before it is set below: it tells whether a fade was already running. In
    // that case leaving_ still names the state for queries, but its time stands still and the
    // frozen pose is mixed in its place.
    leavingFrozen_ = fading_;
    // The old state must be saved before active_ is overwritten. Fading from a state to itself
    // works too, as each copy has its own time.
    leaving_ = active_;
    active_ = Playing{state, offset, true};
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
}

void Animator::mix(const Playing& p, float weight) {
    const AnimatorController::State& s = set_->states[static_cast<std::size_t>(p.state)];
    double within = withinPass(p.normalized, s.loop);
    int binding = stateBinding_[static_cast<std::size_t>(p.state)];
    if (binding >= 0) {
        mixer_.add(binding, static_cast<float>(within * s.clip->length()), weight);
        return;
    }
    // Blended motions keep step by normalized time, each at its own length.
    BlendSpan b = blendSpan(s.motions, params_[static_cast<std::size_t>(s.blendParameter)].f);
    const std::vector<int>& motions = motionBinding_[static_cast<std::size_t>(p.state)];
    // The two shares add up to `weight`: 0.6 at blend position 0.25 splits into 0.45 and 0.15.
    mixer_.add(motions[b.lo], static_cast<float>(within * s.motions[b.lo].clip->length()), weight * (1.0f - b.t));
    // At either end of the range both indices are equal and b.t is 0, so the call above has
    // already given the motion its full weight.
    if (b.hi != b.lo)
        mixer_.add(motions[b.hi], static_cast<float>(within * s.motions[b.hi].clip->length()), weight * b.t);
}

void Animator::evaluate(float deltaTime) {
    if (!ready()) return;
    if (stateBinding_.empty()) bindClips();
    // A negative player speed counts as 0 and holds the pose.
    float step = deltaTime * std::max(speed, 0.0f);
    // Must precede the advances, which append to passed_; otherwise last frame's events would be
    // called again.
    passedCount_ = 0;

    double activeBefore = active_.normalized;
    advance(active_, step);
    if (fading_) {
        if (!leavingFrozen_) advance(leaving_, step);
        fadeElapsed_ += step;
        // Settled before transitions are tested, so the state just reached can leave through its
        // own transitions in this same frame.
        if (fadeElapsed_ >= fadeDuration_) fading_ = false;
    }
    // A cross-fade started here has elapsed time 0, so this frame still shows the pose being left;
    // a transition of zero duration shows the new state now.
    tryTransitions(activeBefore);

    mixer_.begin();
    if (fading_) {
        // The duration is above 0 whenever fading_ is set, as start() handles the rest. The
        // weights of the two sides add up to 1.
        float w = fadeElapsed_ / fadeDuration_;
        if (leavingFrozen_)
            mixer_.addFrozen(1.0f - w);
        else
            mix(leaving_, 1.0f - w);
        mix(active_, w);
    } else {
        mix(active_, 1.0f);
    }
    mixer_.apply();
    // Comes after the pose is written, so event methods find the bones in this frame's position.
    callEvents();
}

void Animator::callEvents() {
    // Copied: an event may play another state on this animator.
    Passed passed[2];
    int count = passedCount_;
    for (int i = 0; i < count; ++i) passed[i] = passed_[i];
    for (int i = 0; i < count; ++i) {
        const Passed& p = passed[i];
        // Taken from the recorded index and not from active_, which a transition may have replaced
        // since the stretch was played.
        const AnimatorController::State& s = set_->states[static_cast<std::size_t>(p.state)];
        const std::vector<EventHook>& hooks = hooks_[static_cast<std::size_t>(p.state)];
        forEachPass(p.from, p.to, s.clip->length(), s.loop, p.fromIncluded, [&](float lo, float hi, bool included) {
            for (std::size_t e = 0; e < s.events.size(); ++e) {
                if (!inPass(s.events[e].time, lo, hi, included)) continue;
                for (std::uint32_t r = hooks[e].first; r < hooks[e].first + hooks[e].count; ++r) {
                    const Receiver& rec = receivers_[r];
                    Component* target = rec.target.get();
                    // The behaviour may have been destroyed since the receivers were resolved,
                    // even by an earlier event in this loop.
                    if (!target) continue;
                    if (rec.arg)
                        rec.method->call(*target, std::span<const Value>(&*rec.arg, 1));
                    else
                        rec.method->call(*target, {});
                }
            }
        });
    }
}

}  // namespace hound
