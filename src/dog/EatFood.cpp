#include "dog/EatFood.h"

#include "engine/audio/AudioClip.h"
#include "engine/ui/Image.h"
#include "level/SimulationControls.h"

namespace hound {

void EatFood::staticFields(FieldVisitor& v) { v("counter", counter); }

void EatFood::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("Foods", Foods);
    v("BarEat", BarEat);
    v("EatFullBar", EatFullBar);
    v("eatfood", eatfood);
    v("EatBtn", EatBtn);
    v("foodsnd", foodsnd);
    v("value", value);
    v("first", first);
    v("SimulCont", SimulCont);
}

void EatFood::methods(MethodRegistrar& r) {
    r("Eat", &EatFood::Eat);
    r("stopEat", &EatFood::stopEat);
    r("BacktoFirst", &EatFood::BacktoFirst);
    r("Filling", &EatFood::Filling);
}

// SKELETON
void EatFood::Start() {}
void EatFood::LateUpdate() {}
void EatFood::Filling() {}

}  // namespace hound
