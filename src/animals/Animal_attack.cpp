#include "animals/Animal_attack.h"

#include <string>
#include <string_view>

#include "dog/CrocodileController.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "level/GraphicsControls.h"
#include "level/SimulationControls.h"

namespace hound {

namespace {

// A bite takes this much of the dog's health bar (0..1). Bites come every frame, so
// under one animal a full bar lasts 1000 frames.
constexpr float kBiteDamage = 0.001f;
// Below this the bar counts as empty and the dog dies.
constexpr float kDeadHealth = 0.001f;
// How fast an animal swings round to the dog: the slerp factor per second of game time.
constexpr float kTurnRate = 9;
// Real seconds between the dog's death and the failed panel; real time, so that
// slow motion does not stretch it.
constexpr float kDeathToFailSeconds = 3;

// The dog's animator triggers: the flinch of a bite and the death.
constexpr int kHitTrigger = Animator::StringToHash("hit");
constexpr int kDogDeathTrigger = Animator::StringToHash("dogdeath");

// The clip's name in the animation players; empty (no such state) when unset.
std::string_view clipName(const AssetRef<AnimationClip>& clip) {
    return clip ? std::string_view(clip->name()) : std::string_view();
}

void setWrapMode(Animation& player, const AssetRef<AnimationClip>& clip, WrapMode mode) {
    if (AnimationState* state = player.state(clipName(clip))) state->wrapMode = mode;
}

// The tags that a bite ray takes for the dog.
bool bitesDog(std::string_view tag) { return tag == "Player" || tag == "MainCamera" || tag == "Animal"; }

// The animals bite only while the hunt is on: not under the HUD's pause panel,
// and not once the dog has won (its last counted kill stands; an animal left over,
// a stag say, would otherwise bite the winner to death under the end camera).
bool bitesHeld() {
    GraphicsControls* hud = GraphicsControls::instance.get();
    SimulationControls* director = SimulationControls::instance.get();
    return (hud && hud->ishealthdecrease) || (director && director->cleared());
}

}  // namespace

void Animal_attack::staticFields(FieldVisitor& v) { v("instance", instance); }

void Animal_attack::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("agent", agent);
    v("attackDist", attackDist);
    v("player", player);
    v("moveAnim", moveAnim);
    v("attackAnim", attackAnim);
    v("idleAnim", idleAnim);
    v("model", model, required);
    v("_me", _me);
    v("animalForDist", animalForDist, required);
    v("playerForDist", playerForDist);
    v("tempspeed", tempspeed);
    v("ActivationDistance", ActivationDistance);
    v("localSpeed", localSpeed);
    v("attackclip", attackclip);
    v("deathclip", deathclip);
    v("Enemyvol", Enemyvol);
    v("ENEMYSND", ENEMYSND);
    v("health", health, required);
    v("RayCube", RayCube, required);
}

void Animal_attack::Start() {
    instance = this;
    agent = GetComponent<NavMeshAgent>();
    body_ = GetComponent<Rigidbody>();
    tempspeed = localSpeed;
    if (!_me) _me = &transform();
    if (Animation* clips = modelPlayer()) {
        setWrapMode(*clips, moveAnim, WrapMode::Loop);
        clips->Stop(clipName(attackAnim));
        setWrapMode(*clips, attackAnim, WrapMode::Loop);
        setWrapMode(*clips, idleAnim, WrapMode::Once);
    }
}

void Animal_attack::Update() {
    GameObject* dog = GameObject::FindWithTag("Player");
    if (!dog) return;  // no dog in play: nothing to chase
    player = &dog->transform();
    playerForDist = player;
    const Vec3 mePosition = _me->position();
    const Vec3 dogPosition = player->position();

    // A dog exactly at the activation distance is in range.
    if (distance(playerForDist->position(), animalForDist->position()) > static_cast<float>(ActivationDistance)) {
        freeze();
        return;
    }

    const float d = distance(mePosition, dogPosition);
    if (agent) agent->destination = dogPosition;

    Animation* clips = modelPlayer();
    if (d > attackDist) {
        if (body_) {
            body_->setUseGravity(true);
            // Free to run, not to turn: the animal faces the dog as this behaviour
            // turns it, and a spin of its body's own would fight that turn at every
            // step and swing the animal round its middle.
            body_->setConstraints(RigidbodyConstraints::FreezeRotation);
        }
        if (clips) clips->Stop(clipName(attackAnim));
        localSpeed = tempspeed;
        faceDog(dogPosition);
        stepForward();
        if (clips) clips->Play(clipName(moveAnim));
    } else {
        // A dog exactly at the attack distance is bitten.
        localSpeed = 0;
        StartCoroutine(AttackAnimation());
        if (!bitesHeld()) Attack();
        freeze();
    }
}

void Animal_attack::Attack() {
    if (!player) return;  // no dog seen yet
    faceDog(player->position());
    stepForward();  // at `localSpeed` 0: the animal holds its ground while it bites

    // The bite lands only while the attack clip plays on the animal.
    Animation* clips = modelPlayer();
    if (!clips || !clips->IsPlaying(clipName(attackAnim))) return;
    // Started again on every frame of the bite.
    if (ENEMYSND) ENEMYSND->PlayOneShot(attackclip, Enemyvol);

    RaycastHit hit;
    if (!Physics::Raycast(RayCube->position(), transform().forward(), hit)) return;
    // A tree or a rock in the way takes the bite.
    if (!bitesDog(hit.tag())) return;

    CrocodileController* dogController = CrocodileController::instance.get();
    if (dogController && dogController->animator) dogController->animator->SetTrigger(kHitTrigger);
    health->setFillAmount(health->fillAmount() - kBiteDamage);
    if (health->fillAmount() < kDeadHealth) startPlayerDeath();
}

void Animal_attack::OnDisable() {
    if (instance.get() != this) return;
    // A dying animal goes out of play; the level still needs a live one here for its
    // death sounds and for the continue's refill of the dog's health. The place goes
    // to the last animal in play whose first frame has run.
    instance = nullptr;
    for (Animal_attack* other : FindObjectsOfType<Animal_attack>())
        if (other != this && other->started() && other->live()) instance = other;
}

Animation* Animal_attack::modelPlayer() const { return model->gameObject().GetComponent<Animation>(); }

void Animal_attack::faceDog(Vec3 dogPosition) {
    const Quat towardDog = lookRotation(dogPosition - _me->position());
    const Quat turned = slerp(_me->rotation(), towardDog, engine().time.deltaTime() * kTurnRate);
    // Animals stay upright whatever the slope between them and the dog.
    _me->setRotation(yawOnly(turned));
}

void Animal_attack::stepForward() {
    if (!body_) return;
    body_->MovePosition(body_->position() + _me->forward() * localSpeed * engine().time.deltaTime());
}

void Animal_attack::freeze() {
    if (body_) body_->setConstraints(RigidbodyConstraints::FreezeAll);
}

void Animal_attack::startPlayerDeath() {
    // The wait for the failed panel runs on the HUD, not on this animal: an animal
    // killed within those 3 seconds is deactivated, which would stop its routines
    // and leave the dead dog lying without the panel ever coming.
    GraphicsControls* hud = GraphicsControls::instance.get();
    Behaviour& owner = hud && hud->gameObject().activeInHierarchy() ? static_cast<Behaviour&>(*hud) : *this;
    owner.StartCoroutine(PlayerDeath());
}

Routine Animal_attack::AttackAnimation() {
    // The player on the animal's own object; a scene that keeps it on the model
    // alone reaches it there.
    Animation* clips = GetComponent<Animation>();
    if (!clips) clips = modelPlayer();
    if (!clips || !attackAnim) co_return;
    clips->CrossFade(clipName(attackAnim));
    co_await WaitForSeconds{attackAnim->length()};
}

Routine Animal_attack::PlayerDeath() {
    if (Animation* clips = modelPlayer()) {
        clips->Stop(clipName(attackAnim));
        clips->Play(clipName(idleAnim));
    }
    if (CrocodileController* dogController = CrocodileController::instance.get()) {
        if (dogController->animator) {
            dogController->animator->ResetTrigger(kHitTrigger);
            dogController->animator->SetTrigger(kDogDeathTrigger);
        }
        dogController->hideControlsPlayer();
        if (dogController->joystick) dogController->joystick->resetControls();
    }

    co_await WaitForSecondsRealtime{kDeathToFailSeconds};

    // From here on only the HUD is touched: this animal may be gone by now.
    if (GraphicsControls* hud = GraphicsControls::instance.get()) {
        // A dog killed by the animals is not offered the continue by video.
        if (hud->videoButton) hud->videoButton->SetActive(false);
        hud->FailedOnClick();
    }
}

}  // namespace hound
