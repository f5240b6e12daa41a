#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"
#include "engine/scene/Asset.h"

namespace hound {

class Image;
class AudioClip;
class SimulationControls;

// The dog eats food items (objects tagged "Foods") within 5 units: a meal bar
// fills and every fill step raises the energy by 0.1.
class EatFood final : public Behaviour {
public:
    static inline int counter = 0;  // food items eaten in this level
    static void staticFields(FieldVisitor& v);

    std::vector<Ref<GameObject>> Foods;
    Ref<Image> BarEat;
    Ref<GameObject> EatFullBar;
    bool eatfood = false;
    Ref<GameObject> EatBtn;
    AssetRef<AudioClip> foodsnd;
    int value = 0;
    bool first = false;
    Ref<SimulationControls> SimulCont;

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void LateUpdate() override;

    void Eat() { eatfood = true; }
    void stopEat() { eatfood = false; }
    void BacktoFirst() { first = true; }
    void Filling();

private:
    // The food item at `index` of this frame's list; null when the list holds no
    // such index or the item has been destroyed.
    GameObject* food(int index) const;
};

}  // namespace hound
