#pragma once
#include "engine/core/Behaviour.h"
#include "engine/scene/Field.h"

namespace hound {

class TouchTranslator;

// The cut-scene camera of a level's intro. Its clip calls `cameraanim` at its end,
// which hands the view over to the dog's follow camera and brings up the
// instruction panel.
class cutsceneanim final : public Behaviour {
public:
    Ref<TouchTranslator> touchtranslator;  // scene: the touch look input

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void cameraanim();
};

}  // namespace hound
