#include "animals/DamageManager.h"

namespace hound {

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

// SKELETON
void DamageManager::Start() {}
void DamageManager::Update() {}
void DamageManager::Dead(int) {}
void DamageManager::AfterDead(int) {}
void DamageManager::CopyTransformsRecurse(Transform&, GameObject&) {}
Routine DamageManager::waitforDead(int) { co_return; }

}  // namespace hound
