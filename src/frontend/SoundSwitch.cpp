/*
 * Polls the shared mute flag on enabling and again at every update, so whoever changes it need not
 * notify this class.
 */
#include "frontend/SoundSwitch.h"

#include "frontend/Menu.h"

namespace hound {

void SoundSwitch::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("whenOn", whenOn, required);
    v("whenOff", whenOff, required);
}

void SoundSwitch::OnEnable() { show(); }

void SoundSwitch::Update() { show(); }

void SoundSwitch::show() {
    // `issound` is true while muted, hence the negation.
    whenOn->SetActive(!Menu::issound);
    whenOff->SetActive(Menu::issound);
}

}  // namespace hound
