#include "level/FloatingHealthBars.h"

#include <algorithm>
#include <limits>

#include "engine/ui/Image.h"

namespace hound {

void FloatingHealthBars::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("Health", Health);
    v("maxhealth", maxhealth, Bounds{1, std::numeric_limits<int>::max()});
    v("HealthImage", HealthImage, required);
    v("FloatingHealths", FloatingHealths, required);
}

void FloatingHealthBars::methods(MethodRegistrar& r) { r("HitDamage", &FloatingHealthBars::HitDamage); }

void FloatingHealthBars::Start() {
    // Every wild animal enters the hunt at full health, whatever the scene says.
    Health = 100;
    maxhealth = 100;
    FloatingHealths->SetActive(true);
}

void FloatingHealthBars::HitDamage(int hit) {
    // Whatever a caller passes, the health stays an int: it stops at either end.
    Health = static_cast<int>(std::clamp<long long>(static_cast<long long>(Health) - hit,
                                                    std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // The image clamps the fill, so an animal hit below 0 shows an empty bar.
    HealthImage->setFillAmount(static_cast<float>(Health) / static_cast<float>(maxhealth));
}

}  // namespace hound
