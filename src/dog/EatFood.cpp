#include "dog/EatFood.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "level/SimulationControls.h"

namespace hound {

void EatFood::staticFields(FieldVisitor& v) { v("counter", counter); }

void EatFood::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("Foods", Foods);
    v("BarEat", BarEat, required);
    v("EatFullBar", EatFullBar, required);
    v("eatfood", eatfood);
    v("EatBtn", EatBtn, required);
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

namespace {

// The dog eats what lies closer than this (units, straight-line).
constexpr float kReach = 5;
// Meal bar gained per fill step, and energy gained with it.
constexpr float kMealStep = 0.01f;
constexpr float kEnergyStep = 0.1f;

}  // namespace

void EatFood::Start() {
    BarEat->setFillAmount(0);
    counter = 0;
    EatFullBar->SetActive(false);
    EatBtn->SetActive(false);
    first = true;
}

GameObject* EatFood::food(int index) const {
    // A chosen index that this frame's list does not hold is no food. An item used
    // up earlier in this frame is still in the list until the next frame's search.
    if (index < 0 || index >= static_cast<int>(Foods.size())) return nullptr;
    return Foods[static_cast<std::size_t>(index)].get();
}

// Runs after the frame's movement, so the dog is where it stands this frame.
void EatFood::LateUpdate() {
    GameObject::FindGameObjectsWithTag("Foods", Foods);
    const Vec3 dog = transform().position();

    if (eatfood) {
        // One fill step per food item of the level: the more food lies about,
        // the faster each meal goes. After a finish the rest of the list feeds
        // from the item now at index 0, be it the one just used up.
        for (const Ref<GameObject>& entry : Foods) {
            if (!entry) continue;
            GameObject* chosen = food(value);
            if (!chosen || distance(dog, chosen->transform().position()) >= kReach) continue;
            if (BarEat->fillAmount() == 1) {
                ++counter;
                chosen->SetActive(false);
                value = 0;
                EatBtn->SetActive(false);
                BarEat->setFillAmount(0);
                EatFullBar->SetActive(false);
                eatfood = false;
                if (foodsnd) engine().system<Audio>().PlayClipAtPoint(*foodsnd.get(), dog);
            } else {
                Filling();
                Image& energy = *SimulationControls::instance->EnergyBar;
                energy.setFillAmount(energy.fillAmount() + kEnergyStep);
            }
        }
    } else {
        // Away from food the meal bar empties within a second of game time.
        BarEat->setFillAmount(BarEat->fillAmount() - engine().time.deltaTime());
        if (BarEat->fillAmount() == 0) EatFullBar->SetActive(false);
        for (std::size_t i = 0; i < Foods.size(); ++i) {
            GameObject* item = Foods[i].get();
            if (!item) continue;
            if (distance(dog, item->transform().position()) < kReach) {
                // The last item in reach, in the list's order, is the one eaten.
                value = static_cast<int>(i);
                eatfood = true;
            } else if (GameObject* chosen = food(value);
                       chosen && distance(dog, chosen->transform().position()) > kReach && EatBtn->activeSelf()) {
                EatBtn->SetActive(false);
            }
        }
    }
}

void EatFood::Filling() {
    EatFullBar->SetActive(true);
    BarEat->setFillAmount(BarEat->fillAmount() + kMealStep);
}

}  // namespace hound
