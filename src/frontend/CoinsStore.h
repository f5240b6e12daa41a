#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

class Text;

// The dog shop of the menu: the bones balance, and for the dog on display either
// the way on with it (owned) or its lock, its price and its buy button. The first
// dog is free; the others cost 500, 1000 and 2000 bones and stay owned for good.
// Which dog is on display is the menu's `DogsCounter`.
class CoinsStore final : public Behaviour {
public:
    static inline Ref<CoinsStore> instance;
    static void staticFields(FieldVisitor& v);

    // Scene data. The three arrays of the dogs for sale run from dog 1 to dog 3.
    std::vector<Ref<Text>> coinstext;        // the four places that show the balance
    Ref<GameObject> NoenoughCoins;           // the message that the balance is too small
    Ref<GameObject> Nextbutton;              // goes on with the displayed dog
    Ref<GameObject> hideenoughcoines;        // comes up as the message goes
    std::vector<Ref<GameObject>> BuysButton;
    std::vector<Ref<GameObject>> imagelock;
    std::vector<Ref<GameObject>> dogprice;
    Ref<GameObject> LockButton;              // hidden from the first frame on

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void Update() override;

    // Shows the balance "Coins" again in every balance text.
    void updatecoins();
    // Buy dog 1, 2 or 3. Too few bones: the message shows for a while and nothing
    // is written.
    void BuyDog2();
    void BuyDog3();
    void BuyDog4();

private:
    void buy(int dog);
    Routine Showoff();
};

}  // namespace hound
