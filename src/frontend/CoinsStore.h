#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

class Text;

// The dog shop of the menu (the bones balance and the dogs for sale).
class CoinsStore final : public Behaviour {
public:
    static inline Ref<CoinsStore> instance;
    static void staticFields(FieldVisitor& v);

    std::vector<Ref<Text>> coinstext;  // where the bones balance shows

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    // Shows the balance "Coins" again in every balance text.
    void updatecoins();
};

}  // namespace hound
