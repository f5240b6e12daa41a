#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

class Image;

// The health of a wild animal and the bar that floats above it.
class FloatingHealthBars final : public Behaviour {
public:
    int Health = 100;     // may go below 0
    int maxhealth = 100;
    Ref<Image> HealthImage;          // fill amount shows Health / maxhealth
    Ref<GameObject> FloatingHealths;  // the bar's holder, shown on the first frame

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void HitDamage(int hit);
};

}  // namespace hound
