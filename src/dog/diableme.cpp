#include "dog/diableme.h"

#include "engine/core/GameObject.h"

namespace hound {

void diableme::methods(MethodRegistrar& r) { r("exitme", &diableme::exitme); }

void diableme::OnEnable() {
    // Shown again before it went: it stays its full 2 game seconds from now.
    CancelInvoke("exitme");
    Invoke("exitme", 2);
}

void diableme::exitme() { gameObject().SetActive(false); }

}  // namespace hound
