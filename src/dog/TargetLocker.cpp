#include "dog/TargetLocker.h"

#include "animals/Animal_attack.h"
#include "dog/CrocodileController.h"
#include "engine/core/Find.h"

namespace hound {

void TargetLocker::staticFields(FieldVisitor& v) { v("Instance", Instance); }

void TargetLocker::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("target", target);
    v("crocodileController", crocodileController);
}

void TargetLocker::methods(MethodRegistrar& r) { r("LockTarget", &TargetLocker::LockTarget); }

void TargetLocker::Awake() {
    Instance = this;
    if (crocodileController) target = crocodileController->closestOpponent;
}

void TargetLocker::Start() {
    // The dog's first frame runs before this one, so its closest opponent is known.
    crocodileController = FindObjectOfType<CrocodileController>();
    if (crocodileController) target = crocodileController->closestOpponent;
}

void TargetLocker::LockTarget() {
    // No dog controller in the scene: no dog to send.
    if (!crocodileController) return;
    target = crocodileController->closestOpponent;
    crocodileController->ButtonSpecialAttackTarget(target.get());
}

}  // namespace hound
