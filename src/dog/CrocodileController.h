#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/math.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Field.h"

namespace hound {

class Rigidbody;
class Animator;
class Joystick;
class AudioSource;
class AudioClip;
class ParticleSystem;
class Animal_attack;

// Where the dog's movement input comes from.
enum class InputDevice { Touch = 0, MouseKeyboard = 1 };
inline constexpr std::string_view kInputDeviceNames[] = {"Touch", "MouseKeyboard"};
constexpr std::span<const std::string_view> enumNames(InputDevice) { return kInputDeviceNames; }

// The dog animator's parameter ids, filled on the first frame.
struct AnimatorParameters {
    int magnitude = 0;
    int IsGrounded = 0;
    int IsSprinting = 0;
    int attackH = 0;
    int attackL = 0;
    int dead = 0;
    int swiming = 0;
    void fields(FieldVisitor& v);
};

// The dog the player steers: locomotion (stick or keyboard, easing, turning
// relative to the camera, ground check, rigid-body velocity, sleeping,
// footsteps) and its attacking half (target, hints of levels 1 and 2, attack
// presses, the special attack's glide).
class CrocodileController final : public Behaviour {
public:
    static inline Ref<CrocodileController> instance;
    static void staticFields(FieldVisitor& v);

    // Locomotion: scene data.
    InputDevice inputBy = InputDevice::Touch;
    Ref<Rigidbody> playerRb;
    Ref<Transform> groundRayPoint;
    LayerMask groundLayer;
    float walkSpeed = 0;
    float runSpeed = 0;
    float turnTime = 0.4f;
    float minDistanceToGround = 0;
    bool grounded = false;
    Ref<Animator> animator;
    float animationSmooth = 0;
    Ref<Joystick> joystick;
    bool specialAttacking = false;
    AnimatorParameters animatorParameters;
    Vec3 movement{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float turningAngle = 0;
    float smoothTurningAngle = 0;
    float turnVelocity = 0;
    float distanceToGround = 0;
    float magnitude = 0;
    float currentSpeed = 0;
    bool isSprinting = false;
    bool isSwiming = false;
    bool isAttacking = false;

    // Targeting and special attack.
    std::vector<Ref<Animal_attack>> allEnemy;
    Ref<Animal_attack> enemy;
    int enemyID = 0;
    bool moveTowardsEnemy = false;
    std::vector<Ref<GameObject>> hideControlls;
    float inputTimer = 0;
    Ref<Animator> CamShakeAnim;
    Ref<GameObject> attackBtnScreen, playScreen, SpAttackBtnScreen;
    float rangeDistanc = 0;
    float attackRange = 0;

    // Footsteps.
    AssetRef<AudioClip> footstepclip;
    Ref<AudioSource> footsound;
    float soundCooldown = 0.5f;
    float lastSoundTime = 0;
    std::vector<Ref<ParticleSystem>> footstepdust;

    Ref<GameObject> player;
    float minDistance = 0;  // +infinity at creation (set in the constructor)
    Ref<Animal_attack> closestOpponent;
    std::vector<Ref<Animal_attack>> opponents;
    std::vector<Ref<Animal_attack>> allOpponents;
    bool indicatorBtnPressed = false;
    int enemyIndex = 0;

    CrocodileController();
    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void hideControlsPlayer();
    void ShowControls();
    void ToggleSprint();
    float GetJoysticMagnitude() const;
    InputDevice GetInputDevice() const { return inputBy; }
    // Read and replace the rigid body and the stick.
    Rigidbody* PlayerRb() const;
    void setPlayerRb(Rigidbody* body);
    Joystick* GetJoystick() const;
    void setJoystick(Joystick* stick);

    void RandomAttack();
    void ButtonSpecialAttack();
    void spnew();
    void spatk();
    void ButtonSpecialAttackTarget(Animal_attack* target);
    void setnewenemy();
    void setnewtarget();

    // The attack named by a roll of 0..9: "Attack" for 0, 4 and 8, else "Attackanim1".
    static const char* attackForRoll(int roll);

private:
    void groundCheck();
    void Move();
    bool footstepDue() const;
    void playFootstep();
    // Makes `candidate` the closest opponent if it is nearer than `minDistance`.
    void considerOpponent(Animal_attack& candidate);
    // The fallback to the next animal found once the first ones are gone.
    void retarget();
    // A special attack's target once the one it had is dead or gone: the nearest
    // living animal, searched afresh; it becomes the enemy too if that is gone.
    void renewTarget();
    // The attack hints of levels 1 and 2.
    void showAttackHints();
    // The special attack's glide to `closestOpponent` and its strike.
    Routine SpecialAttack();

    bool hintHidPlayScreen_ = false;  // a hint holds the play screen back
};

}  // namespace hound
