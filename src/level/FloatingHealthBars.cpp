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

void FloatingHealthBars::Start() {
    // Every wild animal enters the hunt at full health, whatever the scene says.
    Health = 100;
    maxhealth = 100;
    FloatingHealths->SetActive(true);
}

void FloatingHealthBars::HitDamage(int hit) {
    Health -= hit;
    // The image clamps the fill, so an animal hit below 0 shows an empty bar.
    HealthImage->setFillAmount(static_cast<float>(Health) / static_cast<float>(maxhealth));
}

}  // namespace hound
