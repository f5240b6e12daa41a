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
class Animation;
class AnimationClip;

// A wild animal's fight with the dog: frozen beyond its activation distance,
// chasing within it, and biting within its attack distance. Each bite that meets
// the dog takes a thousandth off the dog's health bar; the bite that empties it
// starts the dog's death, and the level fails 3 seconds of real time later.
//
// The animal's own object carries its navigation agent and its rigid body: the
// agent is handed the dog's position every frame in range, and the body is moved
// forward at `localSpeed` (how the two share the motion is the agent's scene data).
class Animal_attack final : public Behaviour {
public:
    // The animal whose first frame ran last: the level plays its death sound through
    // it and the continue refills the dog's health through it. When it leaves play it
    // hands the place to another animal still in play, so the field never names a
    // dead animal while live ones remain.
    static inline Ref<Animal_attack> instance;
    static void staticFields(FieldVisitor& v);

    Ref<NavMeshAgent> agent;  // taken from the animal's own object on its first frame
    float attackDist = 4;     // metres from `_me` to the dog within which it bites
    Ref<Transform> player;    // the dog, found by its tag "Player" every frame
    // The three clips, played by their names in `model`'s animation player.
    AssetRef<AnimationClip> moveAnim, attackAnim, idleAnim;
    Ref<Transform> model;          // holds the animation player of the clips
    Ref<Transform> _me;            // turned toward the dog; its own transform when unset
    Ref<Transform> animalForDist;  // the animal's point for the activation distance
    Ref<Transform> playerForDist;  // the dog's point for it: `player`, every frame
    float tempspeed = 0;           // the running speed of the first frame, m/s
    int ActivationDistance = 30;   // metres between the two points within which it acts
    float localSpeed = 5;          // forward speed now, m/s; 0 while biting
    AssetRef<AudioClip> attackclip;
    AssetRef<AudioClip> deathclip;  // played by the level one second after a kill
    float Enemyvol = 1;             // volume of the bite sound, 0..1
    Ref<AudioSource> ENEMYSND;      // bites and death; an animal without one is silent
    Ref<Image> health;  // the dog's health bar: its fill amount is the dog's health
    Ref<Transform> RayCube;  // where the bite ray starts

    void fields(FieldVisitor& v) override;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    // One bite: at most once a frame, while the attack clip plays.
    void Attack();

private:
    Animation* modelPlayer() const;
    void faceDog(Vec3 dogPosition);
    void stepForward();
    void freeze();
    void startPlayerDeath();
    Routine AttackAnimation();
    Routine PlayerDeath();

    Ref<Rigidbody> body_;  // the animal's own rigid body, found on its first frame
};

}  // namespace hound
