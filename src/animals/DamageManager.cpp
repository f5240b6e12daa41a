#include "animals/DamageManager.h"

#include "engine/core/Engine.h"

namespace hound {

namespace {

// Real seconds between the kill and the swap for the remains: real time, so that the
// special attack's slow motion does not hold the body up.
constexpr float kSwapDelaySeconds = 1.2f;
// Game seconds the remains lie in the scene.
constexpr float kRemainsLifetime = 5;
// Game seconds the hidden animal lasts after its remains appear.
constexpr float kAnimalLifetime = 0.51f;

}  // namespace

void DamageManager::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("deadbody", deadbody);
    v("hp", hp);
    v("isEnemyDied", isEnemyDied);
}

void DamageManager::methods(MethodRegistrar& r) {
    r("Dead", &DamageManager::Dead);
    r("AfterDead", &DamageManager::AfterDead);
}

void DamageManager::Start() { isEnemyDied = false; }

void DamageManager::Update() {
    // Dead ignores an animal already dying; testing the flag first only spares the
    // random source a draw every frame.
    if (hp <= 0 && !isEnemyDied) Dead(engine().random.range(0, static_cast<int>(deadbody.size())));
}

void DamageManager::Dead(int deadsuffix) {
    if (isEnemyDied) return;
    // The routine's first step raises the flag inside this call.
    StartCoroutine(waitforDead(deadsuffix));
}

Routine DamageManager::waitforDead(int suffix) {
    isEnemyDied = true;
    co_await WaitForSecondsRealtime{kSwapDelaySeconds};

    // Without remains to show, the animal stays where it is, flagged dead.
    if (suffix >= 0 && suffix < static_cast<int>(deadbody.size()) && deadbody[static_cast<std::size_t>(suffix)]) {
        Transform& animal = transform();
        GameObject& remains =
            Instantiate(*deadbody[static_cast<std::size_t>(suffix)].get(), animal.position(), animal.rotation());
        CopyTransformsRecurse(animal, remains);
        Destroy(&remains, kRemainsLifetime);
        Destroy(&gameObject(), kAnimalLifetime);
        // Gone from sight at once; deactivating stops this routine once it has finished this step.
        gameObject().SetActive(false);
    }
    AfterDead(suffix);
}

void DamageManager::CopyTransformsRecurse(Transform& src, GameObject& dst) {
    // Parents are posed before their children, so every bone ends at the animal's
    // world pose for it, whatever the remains' own rest pose.
    dst.transform().setPositionAndRotation(src.position(), src.rotation());
    for (Transform* part : dst.transform().children()) {
        const std::string& name = part->gameObject().name();
        for (Transform* namesake : src.children()) {
            if (namesake->gameObject().name() != name) continue;
            CopyTransformsRecurse(*namesake, part->gameObject());
            break;
        }
    }
}

void DamageManager::AfterDead(int suffix) {
    if (suffix == 2) engine().log.line("score");
}

}  // namespace hound
