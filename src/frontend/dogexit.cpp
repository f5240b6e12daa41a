/*
 * Ties the menu's dog models to this object's being on or off, and offers calls that toggle the
 * chosen model alone.
 */
#include "frontend/dogexit.h"

#include <cstddef>

#include "engine/core/Find.h"
#include "frontend/Menu.h"

namespace hound {

namespace {

// The index is unchecked: `DogsCounter` must lie within `Dogs`, and a negative value would wrap to
// a huge one.
GameObject& chosenModel(const Menu& menu) { return *menu.Dogs[static_cast<std::size_t>(Menu::DogsCounter)]; }

}  // namespace

void dogexit::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("players", players, required);
}

void dogexit::methods(MethodRegistrar& r) {
    r("dogfalse", &dogexit::dogfalse);
    r("enableSelectedDog", &dogexit::enableSelectedDog);
}

void dogexit::OnEnable() {
    players->SetActive(true);
    Menu::instance->dogdisable();
}

void dogexit::OnDisable() {
    // Clears every model, so the result doesn't depend on which dog is chosen by now.
    for (const Ref<GameObject>& model : Menu::instance->Dogs) model->SetActive(false);
}

// Searches the scene instead of using `instance`, so a Menu must be findable there.
void dogexit::dogfalse() { chosenModel(*FindObjectOfType<Menu>()).SetActive(false); }

void dogexit::enableSelectedDog() { chosenModel(*FindObjectOfType<Menu>()).SetActive(true); }

}  // namespace hound
