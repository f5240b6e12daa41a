#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Field.h"

namespace hound {

class Image;
class AudioSource;
class ParticleSystem;
class Animal_attack;

// The level director: takes the census of the level's animals by kind, counts
// the kills, shows the hunger warning, notices when the hunt is over and hands
// the level to the HUD. It also resolves every attack press of the dog.
class SimulationControls final : public Behaviour {
public:
    static inline Ref<SimulationControls> instance;
    static void staticFields(FieldVisitor& v);

    // Scene data.
    std::vector<Ref<Transform>> RayCastObject;  // attack ray origins, each along its forward
    Ref<Image> EnergyBar;                       // fill amount 0..1 is the dog's energy
    Ref<GameObject> Hunger;                     // the hunger warning panel
    Ref<ParticleSystem> SPAttackParticles;      // template of the special-attack hit effect
    Ref<AudioSource> Winsnd;
    Ref<AudioSource> spsnd;

    // Census per counted kind (the other four stay empty).
    std::vector<Ref<GameObject>> WolfCounter, StagCounter, FoxCounter, BoarCounter, BearCounter, GoatCounter,
        SheepCounter, PigCounter, ZebraCounter, RhinoCounter, LionCounter, ElephantCounter;
    // Kills per kind.
    int Wolf = 0, Stag = 0, Fox = 0, Boar = 0, Bear = 0, Goat = 0, Sheep = 0, Pig = 0, Zebra = 0, Rhino = 0,
        Lion = 0, Elephant = 0;
    bool inRange = false;
    int animcount = 0;  // animals hunted in this level, every kind
    RaycastHit hit;     // the latest attack ray's hit
    Ref<GameObject> viewcamera;  // the special attack's view: child 9 of the dog in play
    Ref<GameObject> SPVFX;       // where the special attack's effect appears

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void Update() override;

    void InitializeEnemies();
    void AttackButtonOnClick(std::string attackParameter);
    void Attackoff();
    void Attacking();

    // Kill counter of an animal kind, null for any other tag.
    int* killCounter(const std::string& tag);
    // Every counted kind has lost exactly as many animals as its census holds.
    bool cleared() const;

private:
    Routine justWait();
    Routine camoff();
    // The hit effect of a killing blow. `struck` is the animal hit, whose death
    // sound stands in when the last animal to wake is already gone.
    Routine VFX(Ref<Animal_attack> struck);

    bool justWaitStarted_ = false;
    RoutineId camoff_;  // the view camera's running switch-off sequence
};

// The animal kinds, in the order every rule tests them.
inline constexpr const char* kAnimalKinds[] = {"Wolf", "Stag",  "Fox",   "Boar",  "Bear",  "Goat",
                                               "Sheep", "Pig", "Zebra", "Rhino", "Lion", "Elephant"};
// The kinds whose census decides whether a level is cleared, in their order.
inline constexpr const char* kCountedKinds[] = {"Wolf", "Boar", "Bear", "Sheep", "Pig", "Zebra", "Lion", "Elephant"};
bool isAnimalKind(const std::string& tag);

}  // namespace hound
