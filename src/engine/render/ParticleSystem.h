#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Method.h"
#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "engine/core/math.h"

namespace hound {

class FieldVisitor;

// Whether live particles move with the system's object (Local) or stay where they
// were emitted (World).
enum class SimulationSpace { Local, World };
std::span<const std::string_view> enumNames(SimulationSpace);

// Where particles start and which way they fly: out of a ball, out of its front
// half (+Z), or out of a disc along +Z, spreading by up to `angle` at its rim.
enum class ParticleShape { Sphere, Hemisphere, Cone };
std::span<const std::string_view> enumNames(ParticleShape);

// `count` particles at once, `time` seconds into each cycle.
struct Burst {
    float time = 0;
    int count = 30;
    void fields(FieldVisitor& v);
};

// Dust, sparks, hit effects: particles emitted at a rate and in bursts over
// cycles of `duration` seconds, each living `startLifetime` seconds. Simulated on
// game time (frozen at time scale 0) in the frame's animation stage, headless
// too; the renderer draws them later. Each system draws its randomness from a
// source of its own, seeded from the engine's random source when it wakes (or
// from `randomSeed`), so a run repeats exactly.
class ParticleSystem final : public Behaviour {
public:
    struct Particle {
        Vec3 position{0, 0, 0};  // metres, in the simulation space
        Vec3 velocity{0, 0, 0};  // metres per second
        float age = 0;           // seconds
        float lifetime = 0;      // seconds
        float size = 1;          // metres
        Color color;
    };

    float duration = 5;  // seconds per cycle
    bool looping = true;
    bool playOnAwake = true;  // plays whenever the system comes on
    float startDelay = 0;     // seconds between Play and the first emission
    float startLifetime = 5;  // seconds
    float startSpeed = 5;     // metres per second
    float startSize = 1;      // metres
    Color startColor;
    float gravityModifier = 0;  // times 9.81 m/s² downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;  // emission stops at this many live particles
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<Burst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;   // metres
    float angle = 25;   // degrees
    int randomSeed = 0;  // 0: seeded from the engine's random source

    // Starts emitting (from the cycle's start) unless already emitting; with its
    // children's systems too by default.
    void Play(bool withChildren = true);
    // Stops emitting; live particles live out their lifetime.
    void Stop(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    std::span<const Particle> particles() const { return particles_; }

    // One step of `dt` game seconds (the render world's animation stage).
    void simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    // "Play" and "Stop", for bound controls and animation events.
    static void methods(MethodRegistrar& r);

private:
    void startEmitting();
    void playBound() { Play(); }
    void stopBound() { Stop(); }
    void emitOne();
    void emitDuring(float step);

    Random random_;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float delayLeft_ = 0;  // seconds
    float cycleTime_ = 0;  // seconds into the cycle
    float toEmit_ = 0;     // a part of a particle carried to the next step
};

}  // namespace hound
