#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

// The main menu of the menu scene. Its class-wide fields carry the player's
// choices into the gameplay scene and back for the run of the application
// (nothing of them is saved).
class Menu final : public Behaviour {
public:
    static inline Ref<Menu> instance;
    static inline int DogsCounter = 0;            // the dog chosen in the shop, 0..3
    static inline int LevelSelectionCounter = 0;  // the level number chosen last
    static inline bool issound = false;           // true: the player switched the sound OFF
    static void staticFields(FieldVisitor& v);

    void Start() override;
};

}  // namespace hound
