#include "engine/EngineClasses.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ModelInstance.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/FreeLookCamera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FixedTouchField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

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

    // UI
    r.add<Canvas, Behaviour>("Canvas");
    r.add<RectTransform, Component>("RectTransform");
    r.add<Graphic, Behaviour>("Graphic");
    r.add<Image, Graphic>("Image");
    r.add<Text, Graphic>("Text");
    r.add<Button, Behaviour>("Button");
    r.add<Joystick, Behaviour>("Joystick");
    r.add<FixedJoystick, Joystick>("FixedJoystick");
    r.add<FixedTouchField, Behaviour>("FixedTouchField");
    // Audio
    r.add<AudioSource, Behaviour>("AudioSource");
    r.add<AudioListener, Behaviour>("AudioListener");
    // Cameras, lights, particles. The free-look rig places its camera after every
    // other LateUpdate, so scripts that set its axes in theirs are seen at once.
    r.add<Camera, Behaviour>("Camera");
    r.add<FreeLookCamera, Behaviour>("FreeLookCamera", 10000);
    r.add<Light, Behaviour>("Light");
    r.add<ParticleSystem, Behaviour>("ParticleSystem");
}

}  // namespace hound
