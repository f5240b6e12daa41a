#include "dog/TargetLocker.h"

#include "animals/Animal_attack.h"
#include "dog/CrocodileController.h"

namespace hound {

void TargetLocker::staticFields(FieldVisitor& v) { v("Instance", Instance); }

void TargetLocker::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("target", target);
    v("crocodileController", crocodileController);
}

void TargetLocker::methods(MethodRegistrar& r) { r("LockTarget", &TargetLocker::LockTarget); }

// SKELETON
void TargetLocker::Awake() {}
void TargetLocker::Start() {}
void TargetLocker::LockTarget() {}

}  // namespace hound
