#include "level/FloatingHealthBars.h"

#include "engine/ui/Image.h"

namespace hound {

void FloatingHealthBars::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("Health", Health);
    v("maxhealth", maxhealth);
    v("HealthImage", HealthImage);
    v("FloatingHealths", FloatingHealths);
}

void FloatingHealthBars::methods(MethodRegistrar& r) { r("HitDamage", &FloatingHealthBars::HitDamage); }

// SKELETON
void FloatingHealthBars::Start() {}
void FloatingHealthBars::HitDamage(int) {}

}  // namespace hound
