#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

// Shows which way the menu's sound switch stands (`Menu.issound`): one object
// while the sound is on, the other while it is off. The switch can change from a
// button, or come back from a level already off.
class SoundSwitch final : public Behaviour {
public:
    Ref<GameObject> whenOn;
    Ref<GameObject> whenOff;

    void fields(FieldVisitor& v) override;

    void OnEnable() override;
    void Update() override;

private:
    void show();
};

}  // namespace hound
