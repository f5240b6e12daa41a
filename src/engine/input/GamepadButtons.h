#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace hound {

class Button;

// Which UI button each of a game controller's buttons presses, as the scene says
// (the HUD binds the bite, the special attack, eating and pause). A press reaches
// its button only while the button is live and interactable, as a finger would.
class GamepadButtons : public Behaviour {
public:
    Ref<Button> south;
    Ref<Button> east;
    Ref<Button> west;
    Ref<Button> north;
    Ref<Button> start;
    Ref<Button> back;

    void fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hound
