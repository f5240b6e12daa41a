#include "frontend/levelslection.h"

namespace hound {

void levelslection::staticFields(FieldVisitor& v) { v("instance", instance); }

void levelslection::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("levelsIndex", levelsIndex);
    v("PlayerPos", PlayerPos);
    v("player", player);
    v("endAnimCam", endAnimCam);
    v("startAnim", startAnim);
    v("attackBtn", attackBtn);
    v("spAttackBtn", spAttackBtn);
}

void levelslection::methods(MethodRegistrar& r) { r("cameraanim", &levelslection::cameraanim); }

// SKELETON
void levelslection::Awake() {}
void levelslection::Start() {}
void levelslection::Update() {}
void levelslection::cameraanim() {}

}  // namespace hound
