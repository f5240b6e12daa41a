/*
 * Forwards each press to the dog controller that `instance` names at that moment, so no reference
 * to a particular dog is kept here.
 */
#include "level/DogButtons.h"

#include "dog/CrocodileController.h"
#include "dog/EatFood.h"

namespace hound {

void DogButtons::methods(MethodRegistrar& r) {
    r("RandomAttack", &DogButtons::RandomAttack);
    r("ButtonSpecialAttack", &DogButtons::ButtonSpecialAttack);
    r("spatk", &DogButtons::spatk);
    r("Eat", &DogButtons::Eat);
}

void DogButtons::RandomAttack() { CrocodileController::instance->RandomAttack(); }

void DogButtons::ButtonSpecialAttack() { CrocodileController::instance->ButtonSpecialAttack(); }

void DogButtons::spatk() { CrocodileController::instance->spatk(); }

// Eating belongs to a separate component, fetched through the controller, so every playable dog
// needs an EatFood.
void DogButtons::Eat() { CrocodileController::instance->GetComponent<EatFood>()->Eat(); }

}  // namespace hound
