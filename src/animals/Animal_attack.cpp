#include "animals/Animal_attack.h"

#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"

namespace hound {

void Animal_attack::staticFields(FieldVisitor& v) { v("instance", instance); }

void Animal_attack::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    // NAV: v("agent", agent) once the navigation agent exists.
    v("attackDist", attackDist);
    v("player", player);
    v("moveAnim", moveAnim);
    v("attackAnim", attackAnim);
    v("idleAnim", idleAnim);
    v("model", model);
    v("_me", _me);
    v("animalForDist", animalForDist);
    v("playerForDist", playerForDist);
    v("tempspeed", tempspeed);
    v("ActivationDistance", ActivationDistance);
    v("localSpeed", localSpeed);
    v("attackclip", attackclip);
    v("deathclip", deathclip);
    v("Enemyvol", Enemyvol);
    v("ENEMYSND", ENEMYSND);
    v("health", health);
    v("RayCube", RayCube);
}

// SKELETON
void Animal_attack::Start() {}
void Animal_attack::Update() {}
void Animal_attack::Attack() {}
void Animal_attack::faceDog(Vec3) {}
void Animal_attack::freeze(Rigidbody*) {}
Routine Animal_attack::AttackAnimation() { co_return; }
Routine Animal_attack::PlayerDeath() { co_return; }

}  // namespace hound
