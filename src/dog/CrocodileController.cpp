#include "dog/CrocodileController.h"

#include <limits>

#include "animals/Animal_attack.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Joystick.h"

namespace hound {

void AnimatorParameters::fields(FieldVisitor& v) {
    v("magnitude", magnitude);
    v("IsGrounded", IsGrounded);
    v("IsSprinting", IsSprinting);
    v("attackH", attackH);
    v("attackL", attackL);
    v("dead", dead);
    v("swiming", swiming);
}

CrocodileController::CrocodileController() : minDistance(std::numeric_limits<float>::infinity()) {}

void CrocodileController::staticFields(FieldVisitor& v) { v("instance", instance); }

void CrocodileController::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("inputBy", inputBy);
    v("playerRb", playerRb);
    v("groundRayPoint", groundRayPoint);
    layerMaskField(v, "groundLayer", groundLayer);
    v("walkSpeed", walkSpeed);
    v("runSpeed", runSpeed);
    v("turnTime", turnTime);
    v("minDistanceToGround", minDistanceToGround);
    v("grounded", grounded);
    v("animator", animator);
    v("animationSmooth", animationSmooth);
    v("joystick", joystick);
    v("specialAttacking", specialAttacking);
    v("animatorParameters", animatorParameters);
    v("movement", movement);
    v("normal", normal);
    v("turningAngle", turningAngle);
    v("smoothTurningAngle", smoothTurningAngle);
    v("turnVelocity", turnVelocity);
    v("distanceToGround", distanceToGround);
    v("magnitude", magnitude);
    v("currentSpeed", currentSpeed);
    v("isSprinting", isSprinting);
    v("isSwiming", isSwiming);
    v("isAttacking", isAttacking);
    v("allEnemy", allEnemy);
    v("enemy", enemy);
    v("enemyID", enemyID);
    v("moveTowardsEnemy", moveTowardsEnemy);
    v("hideControlls", hideControlls);
    v("inputTimer", inputTimer);
    v("CamShakeAnim", CamShakeAnim);
    v("attackBtnScreen", attackBtnScreen);
    v("playScreen", playScreen);
    v("SpAttackBtnScreen", SpAttackBtnScreen);
    v("rangeDistanc", rangeDistanc);
    v("attackRange", attackRange);
    v("footstepclip", footstepclip);
    v("footsound", footsound);
    v("soundCooldown", soundCooldown);
    v("lastSoundTime", lastSoundTime);
    v("footstepdust", footstepdust);
    v("player", player);
    v("minDistance", minDistance);
    v("closestOpponent", closestOpponent);
    v("opponents", opponents);
    v("allOpponents", allOpponents);
    v("indicatorBtnPressed", indicatorBtnPressed);
    v("enemyIndex", enemyIndex);
}

void CrocodileController::methods(MethodRegistrar& r) {
    r("hideControlsPlayer", &CrocodileController::hideControlsPlayer);
    r("ShowControls", &CrocodileController::ShowControls);
    r("ToggleSprint", &CrocodileController::ToggleSprint);
    r("RandomAttack", &CrocodileController::RandomAttack);
    r("ButtonSpecialAttack", &CrocodileController::ButtonSpecialAttack);
    r("spnew", &CrocodileController::spnew);
    r("spatk", &CrocodileController::spatk);
    r("ButtonSpecialAttackTarget", &CrocodileController::ButtonSpecialAttackTarget);
    r("setnewenemy", &CrocodileController::setnewenemy);
    r("setnewtarget", &CrocodileController::setnewtarget);
}

// SKELETON
void CrocodileController::Start() {}
void CrocodileController::Update() {}
void CrocodileController::FixedUpdate() {}
void CrocodileController::hideControlsPlayer() {}
void CrocodileController::ShowControls() {}
void CrocodileController::ToggleSprint() {}
float CrocodileController::GetJoysticMagnitude() const { return 0; }
void CrocodileController::RandomAttack() {}
void CrocodileController::ButtonSpecialAttack() {}
void CrocodileController::spnew() {}
void CrocodileController::spatk() {}
void CrocodileController::ButtonSpecialAttackTarget(Animal_attack*) {}
void CrocodileController::setnewenemy() {}
void CrocodileController::setnewtarget() {}
const char* CrocodileController::attackForRoll(int) { return "Attack"; }
void CrocodileController::groundCheck() {}
void CrocodileController::Move() {}
void CrocodileController::playFootstep() {}
bool CrocodileController::endCameraOn() const { return false; }
Routine CrocodileController::SpecialAttack() { co_return; }

void diableme::methods(MethodRegistrar& r) { r("exitme", &diableme::exitme); }
void diableme::OnEnable() {}
void diableme::exitme() {}

}  // namespace hound
