#include "frontend/Menu.h"

namespace hound {

void Menu::staticFields(FieldVisitor& v) {
    v("instance", instance);
    v("DogsCounter", DogsCounter);
    v("LevelSelectionCounter", LevelSelectionCounter);
    v("issound", issound);
}

void Menu::Start() { instance = this; }

}  // namespace hound
