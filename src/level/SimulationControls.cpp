#include "level/SimulationControls.h"

#include "animals/Animal_attack.h"
#include "animals/DamageManager.h"
#include "dog/CrocodileController.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "frontend/Menu.h"
#include "frontend/levelslection.h"
#include "level/FloatingHealthBars.h"
#include "level/GraphicsControls.h"

namespace hound {

namespace {

// Each animal kind with its kill counter and, for the counted kinds, its census.
struct Kind {
    const char* tag;
    int SimulationControls::*kills;
    std::vector<Ref<GameObject>> SimulationControls::*census;
    bool counted;
};
constexpr Kind kKinds[] = {
    {"Wolf", &SimulationControls::Wolf, &SimulationControls::WolfCounter, true},
    {"Stag", &SimulationControls::Stag, &SimulationControls::StagCounter, false},
    {"Fox", &SimulationControls::Fox, &SimulationControls::FoxCounter, false},
    {"Boar", &SimulationControls::Boar, &SimulationControls::BoarCounter, true},
    {"Bear", &SimulationControls::Bear, &SimulationControls::BearCounter, true},
    {"Goat", &SimulationControls::Goat, &SimulationControls::GoatCounter, false},
    {"Sheep", &SimulationControls::Sheep, &SimulationControls::SheepCounter, true},
    {"Pig", &SimulationControls::Pig, &SimulationControls::PigCounter, true},
    {"Zebra", &SimulationControls::Zebra, &SimulationControls::ZebraCounter, true},
    {"Rhino", &SimulationControls::Rhino, &SimulationControls::RhinoCounter, false},
    {"Lion", &SimulationControls::Lion, &SimulationControls::LionCounter, true},
    {"Elephant", &SimulationControls::Elephant, &SimulationControls::ElephantCounter, true},
};

// An attack ray reaches this far from its point on the dog, in metres.
constexpr float kAttackReach = 10;
constexpr int kBiteDamage = 35;
constexpr int kSpecialDamage = 100;
// The special attack's slow motion, as a time scale.
constexpr float kSlowMotion = 0.8f;
// A bar whose fill is below this is empty: the animal has no health left.
constexpr float kEmptyBar = 1e-9f;
// The view camera's child index on the dog in play.
constexpr int kViewCameraChild = 9;

}  // namespace

bool isAnimalKind(const std::string& tag) {
    for (const char* k : kAnimalKinds)
        if (tag == k) return true;
    return false;
}

void SimulationControls::staticFields(FieldVisitor& v) { v("instance", instance); }

void SimulationControls::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("RayCastObject", RayCastObject, required);
    v("EnergyBar", EnergyBar, required);
    v("Hunger", Hunger, required);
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
    v("hit", hit);
    v("SPAttackParticles", SPAttackParticles, required);
    v("Winsnd", Winsnd, required);
    v("spsnd", spsnd, required);
    v("viewcamera", viewcamera);
    v("SPVFX", SPVFX);
}

void SimulationControls::methods(MethodRegistrar& r) {
    r("AttackButtonOnClick", &SimulationControls::AttackButtonOnClick);
    r("InitializeEnemies", &SimulationControls::InitializeEnemies);
    r("Attackoff", &SimulationControls::Attackoff);
    r("Attacking", &SimulationControls::Attacking);
}

void SimulationControls::Start() {
    instance = this;
    // The level set-up has already made the current level the only active one,
    // so the census sees exactly this level's animals.
    InitializeEnemies();
    SPAttackParticles->Stop();
    GameObject* dog = GameObject::FindWithTag("Player");
    viewcamera = &dog->transform().GetChild(kViewCameraChild)->gameObject();
    SPVFX = GameObject::FindWithTag("SPVFX");
}

void SimulationControls::InitializeEnemies() {
    for (const Kind& k : kKinds) {
        if (!k.counted) continue;
        std::vector<Ref<GameObject>>& census = this->*k.census;
        census.clear();
        for (GameObject* animal : GameObject::FindGameObjectsWithTag(k.tag)) census.emplace_back(animal);
    }
}

void SimulationControls::Update() {
    Hunger->SetActive(EnergyBar->fillAmount() <= 0.3f);
    if (!justWaitStarted_ && cleared()) {
        justWaitStarted_ = true;
        StartCoroutine(justWait());
    }
}

bool SimulationControls::cleared() const {
    // Equality, not "at least": an animal that was not counted at the census and
    // was killed later keeps its kind from ever being complete.
    for (const Kind& k : kKinds)
        if (k.counted && this->*k.kills != static_cast<int>((this->*k.census).size())) return false;
    return true;
}

int* SimulationControls::killCounter(const std::string& tag) {
    for (const Kind& k : kKinds)
        if (tag == k.tag) return &(this->*k.kills);
    return nullptr;
}

void SimulationControls::AttackButtonOnClick(std::string attackParameter) {
    inRange = false;
    Animator& dogAnimator = *CrocodileController::instance->animator;
    dogAnimator.SetTrigger(attackParameter);
    const bool special = attackParameter == "SPAttack";

    for (const Ref<Transform>& point : RayCastObject) {
        // Ray points of the dogs that are not in play stay where the scene put
        // them; a bite is only ever the dog in play's.
        if (!point->gameObject().activeInHierarchy()) continue;
        if (!Physics::Raycast(point->position(), point->forward(), hit, kAttackReach)) continue;
        GameObject* animal = hit.gameObject();
        if (!isAnimalKind(animal->tag())) continue;
        inRange = true;

        int damage = kBiteDamage;
        if (special) {
            engine().time.setTimeScale(kSlowMotion);
            viewcamera->SetActive(true);
            // One switch-off sequence at a time, timed from the latest switch-on.
            StopCoroutine(camoff_);
            camoff_ = StartCoroutine(camoff());
            dogAnimator.ResetTrigger("hit");
            damage = kSpecialDamage;
        }
        GraphicsControls::IsAttack = true;

        FloatingHealthBars& bars = *animal->GetComponent<FloatingHealthBars>();
        bars.HitDamage(damage);
        if (bars.HealthImage->fillAmount() < kEmptyBar) {
            StartCoroutine(VFX(animal->GetComponent<Animal_attack>()));
            DamageManager& death = *animal->GetComponent<DamageManager>();
            if (!death.isEnemyDied) {
                // A kill: counted once, and the rays end with it.
                ++*killCounter(animal->tag());
                ++animcount;
                death.Dead(0);
                break;
            }
        }
    }
    // The attack state ends on its own, after a hit as after a miss: a dog frozen
    // by its last bite would wait for a missed press to move again.
    Invoke("Attackoff", 1);
}

void SimulationControls::Attackoff() {
    // Every further press puts the end of the attack state off again.
    CancelInvoke("Attacking");
    Invoke("Attacking", 1.2f);
}

void SimulationControls::Attacking() {
    if (GraphicsControls::IsAttack) GraphicsControls::IsAttack = false;
}

Routine SimulationControls::justWait() {
    Winsnd->Play();
    // Real seconds: the special attack's slow motion must not stretch the win.
    co_await WaitForSecondsRealtime{5};
    // The overlay is found by name when the level opens; a scene may have none.
    if (GraphicsControls::fadeIn) GraphicsControls::fadeIn->SetActive(true);
    if (levelslection* setup = levelslection::instance.get(); setup && setup->endAnimCam)
        setup->endAnimCam->gameObject().SetActive(true);
    GraphicsControls& hud = *GraphicsControls::instance;
    for (const Ref<GameObject>& shown : hud.hideObjects) {
        shown->SetActive(false);
        hud.PlayerCam[static_cast<std::size_t>(Menu::DogsCounter)]->SetActive(false);
    }
    CrocodileController::instance->hideControlsPlayer();
    // The HUD turns the flag into the cleared panel.
    GraphicsControls::LevelClear = true;
}

Routine SimulationControls::camoff() {
    // Real seconds from the special attack's hit: the slow motion does not stretch them.
    co_await WaitForSecondsRealtime{2};
    CrocodileController::instance->setnewenemy();
    co_await WaitForSecondsRealtime{3};
    viewcamera->SetActive(false);
    co_await WaitForSecondsRealtime{2};
    // The end of the slow motion; a pause or the failed panel that stopped time
    // meanwhile keeps it stopped (their own buttons bring time back).
    if (engine().time.timeScale() > 0) engine().time.setTimeScale(1);
}

Routine SimulationControls::VFX(Ref<Animal_attack> struck) {
    ParticleSystem& effect = *SPAttackParticles;
    GameObject& copy = Instantiate(effect.gameObject(), SPVFX->transform().position(), Quat{1, 0, 0, 0});
    copy.GetComponent<ParticleSystem>()->Play();
    spsnd->Play();
    co_await WaitForSecondsRealtime{1};
    // The death sound comes from the animal that woke last; once that one has
    // been killed and cleared away, from the animal this blow struck.
    Animal_attack* voice = Animal_attack::instance ? Animal_attack::instance.get() : struck.get();
    if (voice && voice->ENEMYSND) voice->ENEMYSND->PlayOneShot(voice->deathclip);
}

}  // namespace hound
