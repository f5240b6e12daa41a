/*
 * Emits particles over timed cycles and moves them under gravity. Play only arms the emitter by
 * resetting its delay, cycle clock and fractional count; simulate then ages and moves the live
 * particles and hands slices of the step to emitDuring, which emits through Emit and emitOne. Stop
 * ends emission but leaves particles alive, while disabling also clears them. Awake seeds the
 * random source that emitOne draws from, so a repeatable run needs it before the first emission.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Field.h"

namespace hound {

namespace {

constexpr float kGravity = 9.81f;     // metres per second squared
constexpr float kMinDuration = 1e-3f; // seconds: a shorter cycle would never end a step

template <class F>
void eachSystem(ParticleSystem& self, bool withChildren, F&& f) {
    if (!withChildren) return f(self);
    forEachInHierarchy(self.gameObject(), [&](GameObject& g) {
        for (const auto& c : g.components())
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) f(*ps);
    });
}

}  // namespace

std::span<const std::string_view> enumNames(SimulationSpace) {
    static constexpr std::string_view names[] = {"Local", "World"};
    return names;
}

std::span<const std::string_view> enumNames(ParticleShape) {
    static constexpr std::string_view names[] = {"Sphere", "Hemisphere", "Cone"};
    return names;
}

void Burst::fields(FieldVisitor& v) {
    v("time", time);
    v("count", count);
}

void ParticleSystem::Play(bool withChildren) {
    eachSystem(*this, withChildren, [](ParticleSystem& ps) { ps.startEmitting(); });
}

void ParticleSystem::startEmitting() {
    // A second Play while emitting must not restart the delay or the cycle.
    if (emitting_) return;
    emitting_ = true;
    delayLeft_ = startDelay;
    cycleTime_ = 0;
    toEmit_ = 0;
}

void ParticleSystem::Stop(bool withChildren) {
    eachSystem(*this, withChildren, [](ParticleSystem& ps) { ps.emitting_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    eachSystem(*this, withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // At the limit a particle is dropped, not postponed: a burst of 30 with 990 of 1000 alive adds
    // 10.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    constexpr float kTau = 6.2831853f;
    Vec3 position(0), direction(0, 0, 1);
    switch (shape) {
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // An even height z with an even turn spreads directions evenly over the sphere; `ring`
            // is the circle's radius at that height.
            float z = random_.range(-1.f, 1.f);
            if (shape == ParticleShape::Hemisphere) z = std::abs(z);
            float turn = random_.range(0.f, kTau);
            float ring = std::sqrt(std::max(0.f, 1 - z * z));
            direction = Vec3(ring * std::cos(turn), ring * std::sin(turn), z);
            position = direction * (radius * random_.value());
            break;
        }
        case ParticleShape::Cone: {
            float turn = random_.range(0.f, kTau);
            float out = std::sqrt(random_.value());  // uniform over the disc
            position = Vec3(std::cos(turn), std::sin(turn), 0) * (radius * out);
            // Tilt grows with distance from the axis: at angle 25, a draw of 0.25 gives out = 0.5,
            // so the particle starts half way to the rim and tilts 12.5 degrees.
            float tilt = glm::radians(angle) * out;
            direction = Vec3(std::cos(turn) * std::sin(tilt), std::sin(turn) * std::sin(tilt), std::cos(tilt));
            break;
        }
    }
    // World particles take the object's pose once, here; local ones stay in its space and
    // ParticlePass applies the matrix when drawing.
    if (simulationSpace == SimulationSpace::World) {
        position = transform().TransformPoint(position);
        direction = transform().TransformDirection(direction);
    }
    particles_.push_back({position, direction * startSpeed, 0, startLifetime, startSize, startColor});
}

void ParticleSystem::emitDuring(float step) {
    // The start counts and the end does not, so a burst on the border of two steps fires once:
    // with steps 0 to 0.5 and 0.5 to 1, a burst at 0.5 belongs to the second.
    float from = cycleTime_, to = cycleTime_ + step;
    for (const Burst& b : bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
    toEmit_ += rateOverTime * step;
    // At 10 per second a step of 0.25 makes 2.5: 2 are emitted and 0.5 is carried, so the next
    // such step emits 3.
    int n = static_cast<int>(toEmit_);
    toEmit_ -= static_cast<float>(n);
    Emit(n);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    // Existing particles are advanced before emission, so new ones appear at their starting point
    // with age 0.
    for (Particle& p : particles_) p.age += dt;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    Vec3 fall(0, -kGravity * gravityModifier * dt, 0);
    for (Particle& p : particles_) {
        p.velocity += fall;
        p.position += p.velocity * dt;
    }
    // The step is split at the end of the delay and of each cycle: with 0.1 left to wait, a step
    // of 0.25 emits for 0.15.
    float left = dt;
    while (emitting_ && left > 0) {
        if (delayLeft_ > 0) {
            float wait = std::min(delayLeft_, left);
            delayLeft_ -= wait;
            left -= wait;
            continue;
        }
        float cycle = std::max(duration, kMinDuration);
        float step = std::min(left, cycle - cycleTime_);
        emitDuring(step);
        cycleTime_ += step;
        left -= step;
        if (cycleTime_ >= cycle) {
            cycleTime_ = 0;
            if (!looping) emitting_ = false;
        }
    }
}

void ParticleSystem::Awake() {
    // The engine's source is drawn from only when randomSeed is 0, so a fixed seed does not
    // advance it.
    random_.setSeed(randomSeed != 0 ? static_cast<std::uint64_t>(randomSeed) : engine().random.next());
    particles_.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
}

void ParticleSystem::OnEnable() {
    if (RenderWorld* world = engine().findSystem<RenderWorld>()) world->add(*this);
    if (playOnAwake) startEmitting();
}

void ParticleSystem::OnDisable() {
    if (RenderWorld* world = engine().findSystem<RenderWorld>()) world->remove(*this);
    // Reset so that startEmitting does not return early the next time the system is enabled.
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("duration", duration);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("startDelay", startDelay);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("simulationSpace", simulationSpace);
    v("maxParticles", maxParticles);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
    v("shape", shape);
    v("radius", radius);
    v("angle", angle);
    v("randomSeed", randomSeed);
}

std::optional<FieldError> ParticleSystem::checkFields() const {
    if (duration <= 0) return FieldError{"duration", "a cycle must last more than 0 seconds"};
    if (startLifetime < 0) return FieldError{"startLifetime", "must not be negative"};
    if (rateOverTime < 0) return FieldError{"rateOverTime", "must not be negative"};
    if (maxParticles < 0) return FieldError{"maxParticles", "must not be negative"};
    for (const Burst& b : bursts)
        if (b.count < 0 || b.time < 0) return FieldError{"bursts", "a burst needs a time and a count of at least 0"};
    return std::nullopt;
}

void ParticleSystem::methods(MethodRegistrar& r) {
    // The wrappers take no argument and use the default, so bound calls reach the children's
    // systems too.
    r("Play", &ParticleSystem::playBound);
    r("Stop", &ParticleSystem::stopBound);
}

}  // namespace hound
