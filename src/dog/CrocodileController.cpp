#include "dog/CrocodileController.h"

#include <limits>

#include <cmath>

#include "animals/Animal_attack.h"
#include "animals/DamageManager.h"
#include "dog/TargetLocker.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "frontend/SavedKeys.h"
#include "frontend/levelslection.h"
#include "level/GraphicsControls.h"
#include "level/SimulationControls.h"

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

void CrocodileController::staticFields(FieldVisitor& v) { v("instance", instance); }

void CrocodileController::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("inputBy", inputBy);
    v("playerRb", playerRb, required);
    v("groundRayPoint", groundRayPoint, required);
    layerMaskField(v, "groundLayer", groundLayer);
    v("walkSpeed", walkSpeed);
    v("runSpeed", runSpeed);
    v("turnTime", turnTime);
    v("minDistanceToGround", minDistanceToGround);
    v("grounded", grounded);
    v("animator", animator, required);
    v("animationSmooth", animationSmooth);
    v("joystick", joystick, required);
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
    v("hideControlls", hideControlls, required);
    v("inputTimer", inputTimer);
    v("CamShakeAnim", CamShakeAnim, required);
    v("attackBtnScreen", attackBtnScreen, required);
    v("playScreen", playScreen, required);
    v("SpAttackBtnScreen", SpAttackBtnScreen, required);
    v("rangeDistanc", rangeDistanc);
    v("attackRange", attackRange);
    v("footstepclip", footstepclip);
    v("footsound", footsound, required);
    v("soundCooldown", soundCooldown);
    v("lastSoundTime", lastSoundTime);
    v("footstepdust", footstepdust, required);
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

namespace {

// Animator parameters set by name, hashed once.
constexpr int kIsSleeping = Animator::StringToHash("isSleeping");
constexpr int kCamShake = Animator::StringToHash("camShake");

// The dog lies down after this many game seconds without input or attack press.
constexpr float kSleepAfter = 60;
// Below this stick deflection the dog keeps its speed and stays idle.
constexpr float kMinInput = 0.1f;
// Share of the remaining gap to the target that the special attack's glide
// closes per game second.
constexpr float kGlideRate = 0.25f;
// The special attack strikes once the dog has glided this close (units).
constexpr float kStrikeDistance = 10;
// Game seconds from the special attack's strike until the controls come back.
constexpr float kShowControlsAfter = 4;
// The animal bites have left the dog alive while its health bar is above this.
constexpr float kAlive = 0.001f;
// How fast the dog leans onto the slope under it (share of the turn per second).
constexpr float kGroundAlignRate = 4;

int currentLevel() { return engine().store().get(prefs::kCurrentLevel); }

// An animal the dog can still hunt: in the level, and not dying.
bool living(const Animal_attack* animal) {
    if (!animal || !animal->gameObject().activeInHierarchy()) return false;
    const DamageManager* death = animal->GetComponent<DamageManager>();
    return !death || !death->isEnemyDied;
}

}  // namespace

CrocodileController::CrocodileController() : minDistance(std::numeric_limits<float>::infinity()) {}

void CrocodileController::Start() {
    // A controller left over from an earlier load of the scene is gone by now;
    // a live one keeps its place.
    if (!instance) instance = this;
    engine().system<Audio>().masterVolume = 1;

    animatorParameters.magnitude = Animator::StringToHash("magnitude");
    animatorParameters.IsGrounded = Animator::StringToHash("IsGrounded");
    animatorParameters.IsSprinting = Animator::StringToHash("IsSprinting");
    animatorParameters.dead = Animator::StringToHash("dead");
    inputTimer = 0;
    currentSpeed = 0;

    // Targeting.
    enemy = FindObjectOfType<Animal_attack>();
    const int level = currentLevel();
    if (level == 1) attackRange = 13;
    if (level == 2) attackRange = 35;
    player = GameObject::FindWithTag("Player");
    allOpponents.clear();
    for (Animal_attack* a : FindObjectsOfType<Animal_attack>()) allOpponents.emplace_back(a);
    setnewtarget();
}

void CrocodileController::setnewtarget() {
    for (Animal_attack* a : FindObjectsOfType<Animal_attack>()) {
        opponents.emplace_back(a);
        considerOpponent(*a);
    }
}

void CrocodileController::considerOpponent(Animal_attack& candidate) {
    // Strictly nearer: among equally distant animals the first one found wins.
    const float d = distance(candidate.transform().position(), player->transform().position());
    if (d < minDistance) {
        closestOpponent = &candidate;
        minDistance = d;
    }
}

void CrocodileController::Update() {
    retarget();
    if (levelslection::levelOver()) {
        // The level is over: the controls stay hidden for the whole end sequence.
        CancelInvoke("ShowControls");
        hideControlsPlayer();
    }
    showAttackHints();

    const Input& in = engine().system<Input>();
    // A desktop has keys besides the on-screen stick: while a movement key is
    // held the keys steer the dog, and the stick does otherwise. Only while the
    // stick is on the screen: not before the level's PLAY, nor while a hint holds
    // the dog for the player's bite.
    const bool keysSteer = joystick->isActiveAndEnabled() &&
                           (inputBy == InputDevice::MouseKeyboard ||
                            (engine().system<Platform>().deviceType == DeviceType::Desktop && in.axisKeyHeld()));
    if (keysSteer) {
        movement = Vec3(in.GetAxis("Horizontal"), 0, in.GetAxis("Vertical"));
    } else {
        const Vec2 stick = joystick->Direction();
        movement = Vec3(stick.x, 0, stick.y);
    }

    const float dt = engine().time.deltaTime();
    inputTimer += dt;
    const float deflection = glm::length(movement);
    // During a special attack the glide drives the run animation, not the stick.
    if (!specialAttacking) magnitude = deflection;
    if (magnitude >= kMinInput) {
        inputTimer = 0;
        animator->SetBool(kIsSleeping, false);
        currentSpeed += (runSpeed - currentSpeed) * clamp01(dt * magnitude);
    }
    if (deflection == 0 && !specialAttacking) {
        // Letting go stops the dog at once, without slowing down.
        magnitude = 0;
        currentSpeed = 0;
    }
    if (inputTimer > kSleepAfter) animator->SetBool(kIsSleeping, true);

    // Footsteps follow the input alone, not the ground contact or the speed.
    if (deflection > 0 && footstepDue()) playFootstep();

    animator->SetFloat(animatorParameters.magnitude, GraphicsControls::IsAttack ? 0.0f : magnitude, animationSmooth,
                       dt);
}

void CrocodileController::FixedUpdate() {
    groundCheck();
    // While an attack is being resolved the dog neither turns nor is pushed.
    if (GraphicsControls::IsAttack) return;
    if (currentSpeed != 0) {
        Move();
    } else if (grounded) {
        // A standing dog stands still instead of sliding on with its last push.
        playerRb->setVelocity(Vec3(0, playerRb->velocity().y, 0));
    }
}

void CrocodileController::groundCheck() {
    RaycastHit hit;
    const Vec3 origin = groundRayPoint->position();
    if (Physics::Raycast(origin, -kUp, hit, Physics::kInfinity, groundLayer.value)) {
        normal = hit.normal;
        distanceToGround = origin.y - hit.point.y;
        grounded = distanceToGround < minDistanceToGround;
    } else {
        // Nothing at all below: the dog is off the world and falls, whatever its
        // last reading said. That reading and its normal stay as they were.
        grounded = false;
    }
}

void CrocodileController::Move() {
    // The stick's directions are the camera's: with no main camera on (a cut-scene
    // camera that is not tagged as one, say) there is nothing to steer by.
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Transform& view = camera->transform();
    const float dt = engine().time.deltaTime();  // the physics step

    // The stick's up is the camera's forward: the heading is the camera's yaw
    // turned by the stick's angle.
    turningAngle = view.eulerAngles().y + std::atan2(movement.x, movement.z) * kRad2Deg;
    const Vec3 euler = transform().eulerAngles();
    smoothTurningAngle = smoothDampAngle(euler.y, turningAngle, turnVelocity, turnTime, kNoSpeedLimit, dt);
    transform().setEulerAngles(Vec3(euler.x, smoothTurningAngle, euler.z));

    // The deflection's length scales the speed: half a deflection, half the speed.
    const Vec3 direction = view.rotation() * movement;
    if (grounded)
        playerRb->setVelocity(Vec3(direction.x * currentSpeed, playerRb->velocity().y, direction.z * currentSpeed));

    // Lean onto the slope: keep the heading's right axis, stand up along the
    // ground's normal. Nothing to lean onto before the first ground hit.
    if (normal != Vec3(0)) {
        const Vec3 right = transform().right();
        const Quat onSlope = lookRotation(glm::cross(right, normal), normal);
        transform().setRotation(lerp(transform().rotation(), onSlope, clamp01(dt * kGroundAlignRate)));
    }
}

bool CrocodileController::footstepDue() const {
    return static_cast<float>(engine().time.time()) - lastSoundTime >= soundCooldown;
}

void CrocodileController::playFootstep() {
    footsound->PlayOneShot(footstepclip);
    lastSoundTime = static_cast<float>(engine().time.time());
    for (const Ref<ParticleSystem>& dust : footstepdust) dust->Play();
}

void CrocodileController::hideControlsPlayer() {
    for (const Ref<GameObject>& control : hideControlls) control->SetActive(false);
    // A hidden stick cannot be let go of: the thumb that was on it when the controls
    // went (a special attack pressed with the other thumb) would steer the dog on
    // through the glide, away from its target, and the controls would never return.
    if (joystick) joystick->resetControls();
}

void CrocodileController::ShowControls() {
    // Only the controls the level gives: level 1 never shows the special attack's
    // button, level 2 never the bite's.
    const levelslection* setup = levelslection::instance.get();
    for (const Ref<GameObject>& control : hideControlls) control->SetActive(!setup || setup->gives(*control));
    specialAttacking = false;
    GraphicsControls::IsAttack = false;
}

void CrocodileController::ToggleSprint() { isSprinting = !isSprinting; }

float CrocodileController::GetJoysticMagnitude() const { return glm::length(movement); }
Rigidbody* CrocodileController::PlayerRb() const { return playerRb.get(); }
void CrocodileController::setPlayerRb(Rigidbody* body) { playerRb = body; }
Joystick* CrocodileController::GetJoystick() const { return joystick.get(); }
void CrocodileController::setJoystick(Joystick* stick) { joystick = stick; }

// ---- Targeting ----------------------------------------------------------------------

void CrocodileController::retarget() {
    // Only the first three animals found have a successor: once the first is
    // gone the target is the second, once the second is gone too, the third.
    if (opponents.size() <= 1) return;
    if (!opponents[0]) {
        closestOpponent = allOpponents[1];
        enemy = allOpponents[1];
    }
    if (!opponents[1] && allOpponents.size() > 2) {
        closestOpponent = allOpponents[2];
        enemy = allOpponents[2];
    }
}

void CrocodileController::showAttackHints() {
    const int level = currentLevel();
    if (level != 1 && level != 2) return;
    if (enemy) rangeDistanc = distance(enemy->transform().position(), transform().position());

    const bool hint = rangeDistanc <= attackRange && enemy && enemy->health->fillAmount() > kAlive;
    GameObject* shown = nullptr;
    if (!hint) {
        attackBtnScreen->SetActive(false);
        SpAttackBtnScreen->SetActive(false);
    } else if (level == 1) {
        shown = attackBtnScreen.get();
    } else if (!GraphicsControls::instance->SpAttackbtnPressed && !indicatorBtnPressed) {
        // The special attack is offered while its meter is full, and only until
        // the player has used it once.
        shown = SpAttackBtnScreen.get();
    }
    if (shown) {
        // The hint holds the dog still, facing the animal, until the player acts.
        shown->SetActive(true);
        transform().LookAt(enemy->transform().position(), kUp);
        playScreen->SetActive(false);
        hintHidPlayScreen_ = true;
        joystick->resetControls();
    } else if (hintHidPlayScreen_ && !attackBtnScreen->activeSelf() && !SpAttackBtnScreen->activeSelf()) {
        // The hint is over: play goes on where it held it, unless the game has
        // been paused or the level has ended meanwhile (their own buttons bring
        // the play screen back).
        hintHidPlayScreen_ = false;
        if (GraphicsControls::instance->inPlay()) playScreen->SetActive(true);
    }
}

void CrocodileController::RandomAttack() {
    inputTimer = 0;
    animator->SetBool(kIsSleeping, false);
    CamShakeAnim->SetTrigger(kCamShake);
    SimulationControls::instance->AttackButtonOnClick(attackForRoll(engine().random.range(0, 10)));
    if (levelslection::levelOver()) {
        CancelInvoke("ShowControls");
        hideControlsPlayer();
    }
}

const char* CrocodileController::attackForRoll(int roll) {
    // Three rolls in ten play the first bite animation, the other seven the second.
    return roll == 0 || roll == 4 || roll == 8 ? "Attack" : "Attackanim1";
}

void CrocodileController::ButtonSpecialAttack() {
    inputTimer = 0;
    animator->SetBool(kIsSleeping, false);
    if (specialAttacking) return;
    renewTarget();
    const Vec3 here = transform().position();
    for (const Ref<Animal_attack>& a : allEnemy) {
        if (!enemy) break;
        if (!a) continue;
        if (distance(a->transform().position(), here) < distance(enemy->transform().position(), here))
            enemy = closestOpponent;
    }
    // Without an enemy nothing starts, and the controls stay with the player.
    if (!enemy) return;
    hideControlsPlayer();
    specialAttacking = true;
    StartCoroutine(SpecialAttack());
}

void CrocodileController::ButtonSpecialAttackTarget(Animal_attack*) {
    indicatorBtnPressed = true;
    inputTimer = 0;
    animator->SetBool(kIsSleeping, false);
    if (specialAttacking) return;
    SpAttackBtnScreen->SetActive(false);
    allEnemy.clear();
    for (Animal_attack* a : FindObjectsOfType<Animal_attack>()) allEnemy.emplace_back(a);
    renewTarget();
    // With no animal left to hunt nothing starts, and the controls stay with the player.
    if (!closestOpponent) return;
    hideControlsPlayer();
    specialAttacking = true;
    StartCoroutine(SpecialAttack());
}

void CrocodileController::renewTarget() {
    // A living target is kept, whether the first frame's search or the fallback chose it.
    if (living(closestOpponent.get())) return;
    closestOpponent = nullptr;
    minDistance = std::numeric_limits<float>::infinity();
    for (Animal_attack* a : FindObjectsOfType<Animal_attack>())
        if (living(a)) considerOpponent(*a);
    if (!living(enemy.get())) enemy = closestOpponent;
}

void CrocodileController::spnew() { TargetLocker::Instance->LockTarget(); }

void CrocodileController::spatk() {
    TargetLocker::Instance->LockTarget();
    indicatorBtnPressed = true;
}

void CrocodileController::setnewenemy() {
    enemy = closestOpponent;
    specialAttacking = false;
}

Routine CrocodileController::SpecialAttack() {
    moveTowardsEnemy = true;
    while (moveTowardsEnemy) {
        if (!living(closestOpponent.get())) {
            // The target died or went before the dog reached it: on to the nearest
            // living animal. With none left the special attack is over and the
            // controls come back.
            renewTarget();
            if (!closestOpponent) {
                ShowControls();
                co_return;
            }
        }
        const Vec3 target = closestOpponent->transform().position();
        const Vec3 from = transform().position();
        const float step = clamp01(engine().time.deltaTime() * kGlideRate);
        if (footstepDue()) playFootstep();

        const Vec3 to = from + (target - from) * step;
        transform().setPosition(to);
        transform().LookAt(target, kUp);
        magnitude = 1;
        animationSmooth = 0.1f;

        if (distance(to, target) < kStrikeDistance) {
            SimulationControls::instance->AttackButtonOnClick("SPAttack");
            magnitude = 0;
            if (!levelslection::levelOver()) {
                Invoke("ShowControls", kShowControlsAfter);
            } else {
                CancelInvoke("ShowControls");
                hideControlsPlayer();
            }
            co_return;
        }
        co_await NextFrame{};
    }
}

}  // namespace hound
