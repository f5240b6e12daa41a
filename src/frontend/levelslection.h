#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

// Sets the gameplay scene up for the level in "currentLevel": activates its
// level object, places the dog at its start, and shows the attack buttons the
// level allows.
class levelslection final : public Behaviour {
public:
    static inline Ref<levelslection> instance;
    static void staticFields(FieldVisitor& v);

    std::vector<Ref<GameObject>> levelsIndex;  // index = level number - 1
    std::vector<Ref<Transform>> PlayerPos;     // the dog's start per level
    Ref<Transform> player;
    Ref<Transform> endAnimCam;  // child 1 of the level object
    Ref<Transform> startAnim;   // child 2 of the level object
    Ref<GameObject> attackBtn;
    Ref<GameObject> spAttackBtn;

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Awake() override;
    void Start() override;
    void Update() override;
    void cameraanim();

    // The level is over: the current level's end-of-level camera is on.
    static bool levelOver();
    // Whether the level in play gives the player `control`: only the two attack
    // buttons are ever withheld.
    bool gives(const GameObject& control) const;

private:
    // The level number in "currentLevel", put right first when it is no level of
    // the game.
    int levelToPlay();

    bool biteGiven_ = true;
    bool specialGiven_ = true;
};

}  // namespace hound
