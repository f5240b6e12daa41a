#include "engine/EngineClasses.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ModelInstance.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registration.h"
#include "engine/core/Transform.h"
#include "engine/input/GamepadButtons.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/FreeLookCamera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/services/AdScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FixedTouchField.h"
#include "engine/ui/HoldButton.h"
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

    // Physics and navigation: no per-frame hooks; they join their worlds when enabled.
    r.add<Rigidbody, Behaviour>("Rigidbody");
    r.add<Collider, Behaviour>("Collider");
    r.add<BoxCollider, Collider>("BoxCollider");
    r.add<SphereCollider, Collider>("SphereCollider");
    r.add<CapsuleCollider, Collider>("CapsuleCollider");
    r.add<MeshCollider, Collider>("MeshCollider");
    r.add<TerrainCollider, Collider>("TerrainCollider");
    r.add<NavMeshSurface, Behaviour>("NavMeshSurface");
    r.add<NavMeshAgent, Behaviour>("NavMeshAgent");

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
    r.add<HoldButton, Behaviour>("HoldButton");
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
    // Drawing
    r.add<MeshRenderer, Behaviour>("MeshRenderer");
    r.add<RenderSettings, Behaviour>("RenderSettings");
    r.add<TerrainRenderer, Behaviour>("TerrainRenderer");
    // Game controllers
    r.add<GamepadButtons, Behaviour>("GamepadButtons");
    // The ads' screen and the consent form
    r.add<AdScreen, Behaviour>("AdScreen");
    r.add<ConsentForm, Behaviour>("ConsentForm");
}

}  // namespace hound
