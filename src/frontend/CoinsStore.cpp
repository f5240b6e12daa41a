#include "frontend/CoinsStore.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "frontend/PlayerPrefsKeys.h"

namespace hound {

void CoinsStore::staticFields(FieldVisitor& v) { v("instance", instance); }

void CoinsStore::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("coinstext", coinstext);
}

void CoinsStore::methods(MethodRegistrar& r) { r("updatecoins", &CoinsStore::updatecoins); }

void CoinsStore::Start() { instance = this; }

void CoinsStore::updatecoins() {
    const std::string balance = std::to_string(engine().store().get(prefs::kCoins));
    for (const Ref<Text>& text : coinstext) text->text = balance;
}

}  // namespace hound
