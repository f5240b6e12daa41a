#pragma once
#include "engine/core/Behaviour.h"
#include "engine/scene/Field.h"

namespace hound {

// The play screen's dog buttons and the hints' GO buttons. Each of the four dogs
// has its own controller, and only the chosen one is in the level: a press goes
// to the dog in play, whichever it is.
class DogButtons final : public Behaviour {
public:
    static void methods(MethodRegistrar& r);

    void RandomAttack();
    void ButtonSpecialAttack();
    void spatk();
    void Eat();
};

}  // namespace hound
