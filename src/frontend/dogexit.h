#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

// The dog display of a menu panel: while its object is on, the menu's model of
// the chosen dog stands alone on show; when it goes off, every model goes with
// it. It reaches the models through the menu's `instance`, so its object must
// come on only after the menu's first frame.
class dogexit final : public Behaviour {
public:
    Ref<GameObject> players;  // shown whenever the display comes on

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void OnEnable() override;
    void OnDisable() override;

    // Hide / show the chosen dog's model of the menu found in the scene.
    void dogfalse();
    void enableSelectedDog();
};

}  // namespace hound
