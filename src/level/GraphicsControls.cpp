#include "level/GraphicsControls.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace hound {

void GraphicsControls::staticFields(FieldVisitor& v) {
    v("instance", instance);
    v("LevelClear", LevelClear);
    v("IsAttack", IsAttack);
    v("fadeIn", fadeIn);
    v("isNotRestarted", isNotRestarted);
    v("howToPlayGuide", howToPlayGuide);
    v("isget2x", isget2x);
    v("iscontinueGame", iscontinueGame);
}

void GraphicsControls::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("Cleared", Cleared);
    v("Failed", Failed);
    v("Paused", Paused);
    v("PlayScreen", PlayScreen);
    v("adloading", adloading);
    v("playscreen", playscreen);
    v("Dogs", Dogs);
    v("coins", coins);
    v("eventsent", eventsent);
    v("isAd", isAd);
    v("PlayerCam", PlayerCam);
    v("levelclearedscore", levelclearedscore);
    v("levelfailedscore", levelfailedscore);
    v("animalhuntedpass", animalhuntedpass);
    v("animalhuntedfail", animalhuntedfail);
    v("instructionPanel", instructionPanel);
    v("skip", skip);
    v("d", d);
    v("ishealthdecrease", ishealthdecrease);
    v("source", source);
    v("videoButton", videoButton);
    v("X2button", X2button);
    v("adsnotAvailable", adsnotAvailable);
    v("hideObjects", hideObjects);
    v("currentDog", currentDog);
    v("fillerSPAttack", fillerSPAttack);
    v("fillerSPAttack1", fillerSPAttack1);
    v("spAttackFillSpeed", spAttackFillSpeed);
    v("nextButton", nextButton);
    v("howToPlay", howToPlay);
    v("SpAttackbtnPressed", SpAttackbtnPressed);
    v("spattackbtn", spattackbtn);
    v("b", b);
    v("a", a);
}

void GraphicsControls::methods(MethodRegistrar& r) {
    r("PauseOnClick", &GraphicsControls::PauseOnClick);
    r("ResumeBtnOnClick", &GraphicsControls::ResumeBtnOnClick);
    r("RestartBtnOnClick", &GraphicsControls::RestartBtnOnClick);
    r("MenuBtnOnClick", &GraphicsControls::MenuBtnOnClick);
    r("NextBtnOnClick", &GraphicsControls::NextBtnOnClick);
    r("PlayBarkSound", &GraphicsControls::PlayBarkSound);
    r("FailedOnClick", &GraphicsControls::FailedOnClick);
    r("ClearedOnClick", &GraphicsControls::ClearedOnClick);
    r("hiderect", &GraphicsControls::hiderect);
    r("Banner", &GraphicsControls::Banner);
    r("watchvideo", &GraphicsControls::watchvideo);
    r("cutcamesc", &GraphicsControls::cutcamesc);
}

// SKELETON
void GraphicsControls::Awake() {}
void GraphicsControls::Start() {}
void GraphicsControls::Update() {}
void GraphicsControls::PauseOnClick() {}
void GraphicsControls::ResumeBtnOnClick() {}
void GraphicsControls::RestartBtnOnClick() {}
void GraphicsControls::MenuBtnOnClick() {}
void GraphicsControls::NextBtnOnClick() {}
void GraphicsControls::PlayBarkSound() {}
void GraphicsControls::FailedOnClick() {}
void GraphicsControls::ClearedOnClick() {}
void GraphicsControls::hiderect() {}
void GraphicsControls::Banner() {}
void GraphicsControls::watchvideo() {}
void GraphicsControls::cutcamesc() {}
Routine GraphicsControls::resetConstraints() { co_return; }
Routine GraphicsControls::loadiscene() { co_return; }

}  // namespace hound
