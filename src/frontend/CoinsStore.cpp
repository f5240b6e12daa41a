#include "frontend/CoinsStore.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "frontend/Menu.h"
#include "frontend/SavedKeys.h"

namespace hound {

namespace {

// The dogs for sale, by dog index - 1.
struct DogForSale {
    const char* ownedKey;   // 1 once bought
    int price;              // bones
    const char* boughtEvent;
};
constexpr std::array<DogForSale, 3> kForSale = {{
    {prefs::kDogs2, 500, "Unlocked_Dog2"},
    {prefs::kDogs3, 1000, "Unlocked_Dog3"},
    {prefs::kDogs4, 2000, "Unlocked_Dog4"},
}};
constexpr std::size_t kBalanceTexts = 4;
// How long the too-few-bones message stays up, in game seconds.
constexpr float kNotEnoughSeconds = 5;

SettingsStore& saved() { return engine().store(); }

bool owned(int dog) {
    if (dog == 0) return saved().get(prefs::kDogs1) == 1;
    if (dog < 1 || dog > static_cast<int>(kForSale.size())) return false;
    return saved().get(kForSale[static_cast<std::size_t>(dog - 1)].ownedKey) == 1;
}

}  // namespace

void CoinsStore::staticFields(FieldVisitor& v) { v("instance", instance); }

void CoinsStore::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("coinstext", coinstext, required);
    v("NoenoughCoins", NoenoughCoins, required);
    v("Nextbutton", Nextbutton, required);
    v("hideenoughcoines", hideenoughcoines, required);
    v("BuysButton", BuysButton, required);
    v("imagelock", imagelock, required);
    v("dogprice", dogprice, required);
    v("LockButton", LockButton, required);
}

std::optional<FieldError> CoinsStore::checkFields() const {
    if (coinstext.size() != kBalanceTexts)
        return FieldError{"coinstext", "needs 4 texts, one per place the balance shows"};
    const std::pair<const char*, std::size_t> perDog[] = {
        {"BuysButton", BuysButton.size()}, {"imagelock", imagelock.size()}, {"dogprice", dogprice.size()}};
    for (auto [field, size] : perDog)
        if (size != kForSale.size()) return FieldError{field, "needs 3 objects, one per dog for sale (dogs 1 to 3)"};
    return std::nullopt;
}

void CoinsStore::methods(MethodRegistrar& r) {
    r("updatecoins", &CoinsStore::updatecoins);
    r("BuyDog2", &CoinsStore::BuyDog2);
    r("BuyDog3", &CoinsStore::BuyDog3);
    r("BuyDog4", &CoinsStore::BuyDog4);
}

void CoinsStore::Start() {
    instance = this;
    // The first dog is the player's from the first start of the shop on.
    saved().set(prefs::kDogs1, 1);
    saved().save();
    NoenoughCoins->SetActive(false);
    for (const Ref<GameObject>& b : BuysButton) b->SetActive(false);
    LockButton->SetActive(false);
}

void CoinsStore::Update() {
    updatecoins();
    const int dog = Menu::DogsCounter;
    if (owned(dog)) {
        Nextbutton->SetActive(true);
        LockButton->SetActive(false);
        for (std::size_t j = 0; j < kForSale.size(); ++j) {
            BuysButton[j]->SetActive(false);
            imagelock[j]->SetActive(false);
            dogprice[j]->SetActive(false);
        }
    } else if (dog >= 1 && dog <= static_cast<int>(kForSale.size())) {
        // Only the dog on display offers its lock, its price and its buy button.
        Nextbutton->SetActive(false);
        for (std::size_t j = 0; j < kForSale.size(); ++j) {
            const bool shown = static_cast<int>(j) == dog - 1;
            BuysButton[j]->SetActive(shown);
            imagelock[j]->SetActive(shown);
            dogprice[j]->SetActive(shown);
        }
    }
}

void CoinsStore::updatecoins() {
    const std::string balance = std::to_string(saved().get(prefs::kCoins));
    for (const Ref<Text>& text : coinstext) text->text = balance;
}

void CoinsStore::BuyDog2() { buy(1); }

void CoinsStore::BuyDog3() { buy(2); }

void CoinsStore::BuyDog4() { buy(3); }

void CoinsStore::buy(int dog) {
    const std::size_t j = static_cast<std::size_t>(dog - 1);
    const DogForSale& sale = kForSale[j];
    const int coins = saved().get(prefs::kCoins);
    if (coins < sale.price) {
        NoenoughCoins->SetActive(true);
        StartCoroutine(Showoff());
        return;
    }
    saved().set(sale.ownedKey, 1);
    saved().set(prefs::kCoins, coins - sale.price);
    // Bones spent are saved at once: a purchase must survive the game being killed.
    saved().save();
    engine().system<Services>().analytics().designEvent(sale.boughtEvent);
    Nextbutton->SetActive(true);
    // The button goes at once, not at the next frame: a second touch lifting on it
    // in this same frame would pay for the dog again.
    BuysButton[j]->SetActive(false);
}

Routine CoinsStore::Showoff() {
    // Game seconds.
    co_await WaitForSeconds{kNotEnoughSeconds};
    NoenoughCoins->SetActive(false);
    hideenoughcoines->SetActive(true);
}

}  // namespace hound
