#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

class Animal_attack;
class CrocodileController;

// Locks the dog's closest opponent as the special attack's target.
class TargetLocker final : public Behaviour {
public:
    static inline Ref<TargetLocker> Instance;
    static void staticFields(FieldVisitor& v);

    Ref<Animal_attack> target;
    Ref<CrocodileController> crocodileController;

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Awake() override;
    void Start() override;
    void LockTarget();
};

}  // namespace hound
