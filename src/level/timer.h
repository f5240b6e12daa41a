#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

// The energy drain of a level: while it runs, every frame takes a fixed step off
// the energy bar; an empty bar fails the level.
class timer final : public Behaviour {
public:
    static inline Ref<timer> instance;
    static void staticFields(FieldVisitor& v);

    bool starttimer = false;  // the drain runs while true

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void Update() override;
    void fill();
};

}  // namespace hound
