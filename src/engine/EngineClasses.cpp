#include "engine/EngineClasses.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ModelInstance.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"

namespace hound {

void registerEngineClasses() {
    ClassRegistry& r = ClassRegistry::instance();
    if (r.find("Transform")) return;
    r.add<Component>("Component");
    r.add<Behaviour, Component>("Behaviour");
    r.add<Transform, Component>("Transform");

    // Animation. A model's node objects are made before any other Awake, so that the
    // behaviours waking with them find the bones.
    r.add<ModelInstance, Behaviour>("ModelInstance", -30000);
    r.add<Animator, Behaviour>("Animator");
    r.add<Animation, Behaviour>("Animation");
}

}  // namespace hound
