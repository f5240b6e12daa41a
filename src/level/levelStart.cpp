/*
 * Copies the scene's intro texts into the labels once on start, then leaves a coroutine to show
 * the animation object and hide it by the clip's length, with no signal from the animation itself.
 */
#include "level/levelStart.h"

#include "engine/anim/AnimationClip.h"
#include "engine/ui/Text.h"

namespace hound {

void levelStart::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("instructionPanel", instructionPanel);
    v("LEVELNO", LEVELNO);
    v("instrtucitonText", instrtucitonText);
    v("LevelNoText", LevelNoText);
    v("startAnimation", startAnimation);
    v("animationStart", animationStart);
    v("levelPanelsText", levelPanelsText);
}

void levelStart::Start() {
    instructionPanel->text = instrtucitonText;
    LEVELNO->text = LevelNoText;
    // An empty list is fine: the loop then writes nothing.
    for (const Ref<Text>& label : levelPanelsText) label->text = LevelNoText;
    StartCoroutine(waitForCutScene());
}

Routine levelStart::waitForCutScene() {
    animationStart->SetActive(true);
    // Game seconds, the clip's own clock.
    co_await WaitForSeconds{startAnimation->length()};
    animationStart->SetActive(false);
}

}  // namespace hound
