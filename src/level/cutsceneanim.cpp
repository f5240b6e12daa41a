#include "level/cutsceneanim.h"

#include "ads/GoogleAdMobControllerM.h"
#include "dog/TouchTranslator.h"
#include "engine/audio/AudioSource.h"
#include "frontend/Menu.h"
#include "level/GraphicsControls.h"

namespace hound {

void cutsceneanim::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("touchtranslator", touchtranslator);
}

void cutsceneanim::methods(MethodRegistrar& r) { r("cameraanim", &cutsceneanim::cameraanim); }

// A rectangle banner left up by the level before must not cover the level's opening.
void cutsceneanim::Start() { GoogleAdMobControllerM::Instance->HideRectBanner(); }

void cutsceneanim::cameraanim() {
    gameObject().SetActive(false);
    GraphicsControls& hud = *GraphicsControls::instance;
    hud.PlayerCam[static_cast<std::size_t>(Menu::DogsCounter)]->SetActive(true);
    hud.instructionPanel->SetActive(true);
    hud.skip->SetActive(false);
    // The look starts from behind the dog, whichever way it stands.
    touchtranslator->ForceCameraBehindPlayer();
    hud.source->Play();
}

}  // namespace hound
