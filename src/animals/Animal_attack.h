#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"
#include "engine/scene/Asset.h"

namespace hound {

class NavMeshAgent;
class Image;
class AudioSource;
class AudioClip;
class Rigidbody;
class AnimationClip;

// A wild animal's fight with the dog: frozen beyond its activation distance,
// chasing within it, and biting within its attack distance. Each bite that meets
// the dog takes a thousandth off the dog's health bar.
class Animal_attack final : public Behaviour {
public:
    static inline Ref<Animal_attack> instance;  // the animal whose first frame ran last
    static void staticFields(FieldVisitor& v);

    Ref<NavMeshAgent> agent;
    float attackDist = 4;
    Ref<Transform> player;
    // The three clips, played by their names in `model`'s animation player.
    AssetRef<AnimationClip> moveAnim, attackAnim, idleAnim;
    Ref<Transform> model;                          // holds the animation player of the clips
    Ref<Transform> _me;
    Ref<Transform> animalForDist;
    Ref<Transform> playerForDist;
    float tempspeed = 0;
    int ActivationDistance = 30;
    float localSpeed = 5;
    AssetRef<AudioClip> attackclip;
    AssetRef<AudioClip> deathclip;
    float Enemyvol = 1;
    Ref<AudioSource> ENEMYSND;
    Ref<Image> health;  // the dog's health bar
    Ref<Transform> RayCube;

    void fields(FieldVisitor& v) override;

    void Start() override;
    void Update() override;
    void Attack();

private:
    void faceDog(Vec3 dogPosition);
    void freeze(Rigidbody* body);
    Routine AttackAnimation();
    Routine PlayerDeath();
};

}  // namespace hound
