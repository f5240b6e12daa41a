#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

class Image;
class Text;
class Button;
class AudioSource;

// The level's HUD: brings the chosen dog in, opens the level, serves the play
// screen and the pause panel, and ends the level in the failed or the cleared
// panel with score, unlock and bones.
class GraphicsControls final : public Behaviour {
public:
    // Class-wide: they live for the run and carry across scene loads.
    static inline Ref<GraphicsControls> instance;
    static inline bool LevelClear = false;      // raised by the director when the hunt is over
    static inline bool IsAttack = false;        // the dog is in an attack
    static inline Ref<GameObject> fadeIn;       // found by name "fade in"
    static inline bool isNotRestarted = false;  // true: this load came from the restart button
    static inline bool howToPlayGuide = false;
    static inline bool isget2x = false;
    static inline bool iscontinueGame = false;
    static void staticFields(FieldVisitor& v);

    // Scene data.
    Ref<GameObject> Cleared, Failed, Paused, PlayScreen, adloading, playscreen;
    std::vector<Ref<GameObject>> Dogs;
    std::vector<Ref<GameObject>> PlayerCam;
    Ref<Text> levelclearedscore, levelfailedscore, animalhuntedpass, animalhuntedfail;
    Ref<GameObject> instructionPanel, skip;
    Ref<AudioSource> source;  // the click; may be left empty
    Ref<GameObject> videoButton, X2button, adsnotAvailable;
    std::vector<Ref<GameObject>> hideObjects;
    Ref<Image> fillerSPAttack, fillerSPAttack1;
    float spAttackFillSpeed = 3;
    Ref<GameObject> nextButton, howToPlay;
    Ref<Button> spattackbtn;

    // State of this scene load.
    bool coins = true;      // the cleared panel may still pay bones
    bool eventsent = false;  // an end panel is up
    bool isAd = false;
    int d = 0;               // index of the dog in play
    bool ishealthdecrease = false;  // the pause panel is up: animals do not bite
    Ref<GameObject> currentDog;
    bool SpAttackbtnPressed = false;
    float b = 0;  // failed-panel score
    float a = 0;  // cleared-panel score

    void fields(FieldVisitor& v) override;
    static void methods(MethodRegistrar& r);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PauseOnClick();
    void ResumeBtnOnClick();
    void RestartBtnOnClick();
    void MenuBtnOnClick();
    void NextBtnOnClick();
    void PlayBarkSound();
    void FailedOnClick();
    void ClearedOnClick();
    void hiderect();
    void Banner();
    // The cleared panel's double bones and the failed panel's continue, each by a
    // rewarded video; without one to ask for, the video-not-available message.
    void get2X();
    void watchVideoToContinue();
    // The continue after a failed level: the reward of the continue video.
    void watchvideo();
    // The instruction panel's close button: play begins (the energy drain starts).
    void cutcamesc();
    // The HUD's click, when the scene gives it one.
    void playClick();

    // The level has ended: an end panel is up (until a continue takes it down), or
    // the cleared sequence's end-of-level camera runs.
    bool levelEnded() const;
    // The level is being played: neither paused nor ended.
    bool inPlay() const { return !ishealthdecrease && !levelEnded(); }

    // The how-to-play panel's close button.
    void HowToPlayCloseOnClick();
    // The intro's skip button: the dog's controls come up, and the special attack
    // becomes usable (6 real seconds later for the third and fourth dog).
    void skipbtn();
    // A special-attack control: runs the meter, showing `IndicatorCanvas` meanwhile.
    void ToggleCanvas(GameObject* IndicatorCanvas);

private:
    Routine resetConstraints();
    Routine loadiscene();
    Routine showintadmob();  // the level-end ad sequence
    Routine showintpause();  // the pause ad sequence
    Routine sp();            // the special attack's late start for the third and fourth dog
    // The special-attack meter: both fillers drain, snap back full, and their
    // buttons are off for that time.
    Routine IESPFiller(Ref<Image> img, Ref<Image> img2, Ref<GameObject> indicator);
    Routine waitforTwoX();   // the video-not-available message
};

}  // namespace hound
