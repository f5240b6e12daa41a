#include "level/SimulationControls.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"

namespace hound {

bool isAnimalKind(const std::string& tag) {
    for (const char* k : kAnimalKinds)
        if (tag == k) return true;
    return false;
}

void SimulationControls::staticFields(FieldVisitor& v) { v("instance", instance); }

void SimulationControls::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("RayCastObject", RayCastObject);
    v("EnergyBar", EnergyBar);
    v("Hunger", Hunger);
    v("WolfCounter", WolfCounter);
    v("StagCounter", StagCounter);
    v("FoxCounter", FoxCounter);
    v("BoarCounter", BoarCounter);
    v("BearCounter", BearCounter);
    v("GoatCounter", GoatCounter);
    v("SheepCounter", SheepCounter);
    v("PigCounter", PigCounter);
    v("ZebraCounter", ZebraCounter);
    v("RhinoCounter", RhinoCounter);
    v("LionCounter", LionCounter);
    v("ElephantCounter", ElephantCounter);
    v("Wolf", Wolf);
    v("Stag", Stag);
    v("Fox", Fox);
    v("Boar", Boar);
    v("Bear", Bear);
    v("Goat", Goat);
    v("Sheep", Sheep);
    v("Pig", Pig);
    v("Zebra", Zebra);
    v("Rhino", Rhino);
    v("Lion", Lion);
    v("Elephant", Elephant);
    v("inRange", inRange);
    v("animcount", animcount);
    v("SPAttackParticles", SPAttackParticles);
    v("Winsnd", Winsnd);
    v("spsnd", spsnd);
    v("viewcamera", viewcamera);
    v("SPVFX", SPVFX);
}

void SimulationControls::methods(MethodRegistrar& r) {
    r("AttackButtonOnClick", &SimulationControls::AttackButtonOnClick);
    r("InitializeEnemies", &SimulationControls::InitializeEnemies);
    r("Attackoff", &SimulationControls::Attackoff);
    r("Attacking", &SimulationControls::Attacking);
}

// SKELETON: bodies below are filled in by the level's developer.
void SimulationControls::Start() {}
void SimulationControls::Update() {}
void SimulationControls::InitializeEnemies() {}
void SimulationControls::AttackButtonOnClick(std::string) {}
void SimulationControls::Attackoff() {}
void SimulationControls::Attacking() {}
int* SimulationControls::killCounter(const std::string&) { return nullptr; }
bool SimulationControls::cleared() const { return false; }
Routine SimulationControls::justWait() { co_return; }
Routine SimulationControls::camoff() { co_return; }
Routine SimulationControls::VFX() { co_return; }

}  // namespace hound
