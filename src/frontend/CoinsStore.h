#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

// The dog shop of the menu (the bones balance and the dogs for sale).
class CoinsStore final : public Behaviour {
public:
    static inline Ref<CoinsStore> instance;
    static void staticFields(FieldVisitor& v);

    void Start() override;
    void updatecoins();
};

}  // namespace hound
