#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Field.h"

namespace hound {

class Text;
class AnimationClip;

// A level's intro: writes the level's instruction and number into the HUD's labels
// and keeps the start animation's object on for as long as its clip lasts. One per
// level object, so only the level in play opens its intro.
class levelStart final : public Behaviour {
public:
    // Scene data.
    Ref<Text> instructionPanel;  // the instruction panel's text
    Ref<Text> LEVELNO;           // the level-number label
    std::string instrtucitonText;
    std::string LevelNoText;
    AssetRef<AnimationClip> startAnimation;
    Ref<GameObject> animationStart;
    std::vector<Ref<Text>> levelPanelsText;  // the panels' level labels

    void fields(FieldVisitor& v) override;
    void Start() override;

private:
    Routine waitForCutScene();
};

}  // namespace hound
