#include "frontend/levelslection.h"

#include <string>

#include "dog/CrocodileController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "frontend/Menu.h"
#include "frontend/SavedKeys.h"
#include "level/GraphicsControls.h"

namespace hound {

namespace {

// The children of a level object that the set-up picks.
constexpr int kEndCameraChild = 1;
constexpr int kStartAnimationChild = 2;

}  // namespace

void levelslection::staticFields(FieldVisitor& v) { v("instance", instance); }

void levelslection::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("levelsIndex", levelsIndex, required);
    v("PlayerPos", PlayerPos, required);
    v("player", player);
    v("endAnimCam", endAnimCam);
    v("startAnim", startAnim);
    v("attackBtn", attackBtn, required);
    v("spAttackBtn", spAttackBtn, required);
}

void levelslection::methods(MethodRegistrar& r) { r("cameraanim", &levelslection::cameraanim); }

void levelslection::Awake() { instance = this; }

void levelslection::Start() {
    player = &GameObject::FindWithTag("Player")->transform();
    const int level = levelToPlay();
    for (std::size_t i = 0; i < levelsIndex.size(); ++i) {
        engine().log.line("current level is beofre conditoin" + std::to_string(level));
        GameObject& levelObject = *levelsIndex[i];
        if (static_cast<int>(i) != level - 1) {
            levelObject.SetActive(false);
            continue;
        }
        const Transform& start = *PlayerPos[i];
        player->setPositionAndRotation(start.position(), start.rotation());
        levelObject.SetActive(true);
        endAnimCam = levelObject.transform().GetChild(kEndCameraChild);
        startAnim = levelObject.transform().GetChild(kStartAnimationChild);
        // Level 1 teaches the bite alone, level 2 the special attack alone.
        biteGiven_ = level != 2;
        specialGiven_ = level != 1;
        attackBtn->SetActive(biteGiven_);
        spAttackBtn->SetActive(specialGiven_);
        engine().log.line("current level is " + std::to_string(level));
    }
}

int levelslection::levelToPlay() {
    SettingsStore& saved = engine().store();
    const int level = saved.get(prefs::kCurrentLevel);
    if (level >= 1 && level <= prefs::kLevelCount) return level;
    // No level chosen (a first start straight into this scene) or a saved value
    // that is no level of the game: the first level, and every reader of
    // "currentLevel" (events, hints, the unlock, the next button) sees it too.
    engine().log.alert("\"currentLevel\" is " + std::to_string(level) + ", not a level from 1 to " +
                       std::to_string(prefs::kLevelCount) + ": level 1 is played");
    saved.set(prefs::kCurrentLevel, 1);
    return 1;
}

void levelslection::Update() {
    // The end-of-level camera runs: the level is over and the dog takes no more orders.
    if (levelOver()) CrocodileController::instance->hideControlsPlayer();
}

bool levelslection::levelOver() {
    const levelslection* setup = instance.get();
    return setup && setup->endAnimCam && setup->endAnimCam->gameObject().activeInHierarchy();
}

bool levelslection::gives(const GameObject& control) const {
    if (&control == attackBtn.get()) return biteGiven_;
    if (&control == spAttackBtn.get()) return specialGiven_;
    return true;
}

void levelslection::cameraanim() {
    // Set with the end camera, when the scene holds the level in play.
    if (startAnim) startAnim->gameObject().SetActive(false);
    GraphicsControls& hud = *GraphicsControls::instance;
    hud.PlayerCam[static_cast<std::size_t>(Menu::DogsCounter)]->SetActive(true);
    hud.instructionPanel->SetActive(true);
    hud.skip->SetActive(false);
    hud.playClick();
}

}  // namespace hound
