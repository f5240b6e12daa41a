#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Field.h"

namespace hound {

class CrocodileController;
class FixedTouchField;
class FreeLookCamera;
class Transform;

// The touch look: finger drags on the free part of the screen (the touch field)
// turn the dog's free-look camera round the dog. Only with touch input; with the
// keyboard it switches itself off and the camera keeps its own input axes.
class TouchTranslator final : public Behaviour {
public:
    Ref<CrocodileController> wolfController;
    Ref<FreeLookCamera> freeLookCam;  // scene
    Ref<FixedTouchField> touchField;  // scene
    float sensitivity = 1;            // look speed factor
    bool joyStickPressedAgain = false;

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    // After every frame's updates, before the free-look camera places itself.
    void LateUpdate() override;

    // Turns the look so that the camera stands behind the dog, at 0.6 of the way
    // from its lowest orbit to its highest.
    void ForceCameraBehindPlayer();
    void ForceSetValues(float x, float y);  // degrees round the dog; height blend 0..1
    void SetSensitivty(float sensitivity);
    void SetController(CrocodileController* controller);
    void UpdateAxisName(std::string x, std::string y);
    void SetFollowTarget(Transform* target);  // followed and looked at
};

}  // namespace hound
