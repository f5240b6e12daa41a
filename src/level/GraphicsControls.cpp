#include "level/GraphicsControls.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "ads/GoogleAdMobControllerM.h"
#include "animals/Animal_attack.h"
#include "dog/CrocodileController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/Menu.h"
#include "frontend/SavedKeys.h"
#include "frontend/levelslection.h"
#include "level/SimulationControls.h"
#include "level/timer.h"

namespace hound {

namespace {

// The master volume while a level plays with the sound on: the level opens
// quietly; resume and continue bring it up to full.
constexpr float kLevelVolume = 0.21f;
constexpr float kFullVolume = 1;
// Points per full energy bar on each end panel.
constexpr float kClearedPointsPerBar = 350;
constexpr float kFailedPointsPerBar = 100;
// The last level: nothing comes after it, nothing unlocks beyond it.
constexpr int kLastLevel = prefs::kLevelCount;
// The third and fourth dog (their `Dogs` indices) wait this many real seconds
// after the skip button for their special attack.
constexpr std::size_t kLateDogs[] = {2, 3};
constexpr float kLateSpecialAttackDelay = 6;
// A filler counts as drained below this fill amount.
constexpr float kMeterEmpty = 1e-6f;
// Game seconds the drained meter rests before it refills, and the full one before
// its buttons take presses again.
constexpr float kMeterRestEmpty = 0.08f;
constexpr float kMeterRestFull = 0.1f;

int store(const char* key) { return engine().store().get(key); }

Audio& audio() { return engine().system<Audio>(); }

void designEvent(const std::string& name) { engine().system<Services>().analytics().designEvent(name); }

// An ad can be asked for: the internet is reachable and the player agreed to ads.
bool adsReachable() { return GoogleAdMobControllerM::CanRequestAds(); }

// The video-not-available message stands this many real seconds, also over a stopped clock.
constexpr float kNoVideoSeconds = 2;

// A score as the panels show it: rounded to a whole number, halves away from zero.
std::string wholeNumber(float score) { return std::to_string(std::llround(static_cast<double>(score))); }

void reloadLevel() {
    SceneManager& scenes = engine().system<SceneManager>();
    scenes.LoadScene(scenes.activeScene()->buildIndex());
}

}  // namespace

void GraphicsControls::staticFields(FieldVisitor& v) {
    v("instance", instance);
    v("LevelClear", LevelClear);
    v("IsAttack", IsAttack);
    v("fadeIn", fadeIn);
    v("isNotRestarted", isNotRestarted);
    v("howToPlayGuide", howToPlayGuide);
    v("isget2x", isget2x);
    v("iscontinueGame", iscontinueGame);
}

void GraphicsControls::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("Cleared", Cleared, required);
    v("Failed", Failed, required);
    v("Paused", Paused, required);
    v("PlayScreen", PlayScreen, required);
    v("adloading", adloading, required);
    v("playscreen", playscreen, required);
    v("Dogs", Dogs, required);
    v("coins", coins);
    v("eventsent", eventsent);
    v("isAd", isAd);
    v("PlayerCam", PlayerCam, required);
    v("levelclearedscore", levelclearedscore, required);
    v("levelfailedscore", levelfailedscore, required);
    v("animalhuntedpass", animalhuntedpass, required);
    v("animalhuntedfail", animalhuntedfail, required);
    v("instructionPanel", instructionPanel, required);
    v("skip", skip, required);
    v("d", d, Bounds{0, Menu::kDogCount - 1});
    v("ishealthdecrease", ishealthdecrease);
    v("source", source);
    v("videoButton", videoButton, required);
    v("X2button", X2button, required);
    v("adsnotAvailable", adsnotAvailable, required);
    v("hideObjects", hideObjects, required);
    v("currentDog", currentDog);
    v("fillerSPAttack", fillerSPAttack);
    v("fillerSPAttack1", fillerSPAttack1);
    v("spAttackFillSpeed", spAttackFillSpeed);
    v("nextButton", nextButton, required);
    v("howToPlay", howToPlay, required);
    v("SpAttackbtnPressed", SpAttackbtnPressed);
    v("spattackbtn", spattackbtn);
    v("b", b);
    v("a", a);
}

void GraphicsControls::methods(MethodRegistrar& r) {
    r("PauseOnClick", &GraphicsControls::PauseOnClick);
    r("ResumeBtnOnClick", &GraphicsControls::ResumeBtnOnClick);
    r("RestartBtnOnClick", &GraphicsControls::RestartBtnOnClick);
    r("MenuBtnOnClick", &GraphicsControls::MenuBtnOnClick);
    r("NextBtnOnClick", &GraphicsControls::NextBtnOnClick);
    r("PlayBarkSound", &GraphicsControls::PlayBarkSound);
    r("FailedOnClick", &GraphicsControls::FailedOnClick);
    r("ClearedOnClick", &GraphicsControls::ClearedOnClick);
    r("hiderect", &GraphicsControls::hiderect);
    r("Banner", &GraphicsControls::Banner);
    r("watchvideo", &GraphicsControls::watchvideo);
    r("cutcamesc", &GraphicsControls::cutcamesc);
    r("HowToPlayCloseOnClick", &GraphicsControls::HowToPlayCloseOnClick);
    r("skipbtn", &GraphicsControls::skipbtn);
    r("ToggleCanvas", &GraphicsControls::ToggleCanvas);
    r("get2X", &GraphicsControls::get2X);
    r("watchVideoToContinue", &GraphicsControls::watchVideoToContinue);
}

// --- opening the level ---------------------------------------------------------------

void GraphicsControls::Awake() {
    // Only the dog chosen in the menu takes part; it stands still, out of the
    // physics' reach, for its first second in the level.
    for (std::size_t i = 0; i < Dogs.size(); ++i) {
        GameObject& dog = *Dogs[i];
        if (static_cast<int>(i) == Menu::DogsCounter) {
            dog.SetActive(true);
            dog.GetComponent<Rigidbody>()->setIsKinematic(true);
            d = static_cast<int>(i);
            currentDog = &dog;
        } else {
            dog.SetActive(false);
        }
    }
    StartCoroutine(resetConstraints());
}

Routine GraphicsControls::resetConstraints() {
    co_await WaitForSecondsRealtime{1};
    Dogs[static_cast<std::size_t>(d)]->GetComponent<Rigidbody>()->setIsKinematic(false);
}

void GraphicsControls::Start() {
    adsnotAvailable->SetActive(false);
    // The overlay is found while it is still on; the director brings it back
    // when the hunt is over.
    fadeIn = GameObject::Find("fade in");
    for (const Ref<GameObject>& cam : PlayerCam) cam->SetActive(false);
    if (fadeIn)
        fadeIn->SetActive(false);
    else
        engine().log.warning("GraphicsControls: no active object named \"fade in\"");
    if (source) source = GetComponent<AudioSource>();

    instance = this;
    LevelClear = false;
    engine().time.setTimeScale(1);
    Invoke("Banner", 0.51f);
    designEvent((isNotRestarted ? "Level_Restarted_" : "Level_Started_") + std::to_string(store(prefs::kCurrentLevel)));
    audio().masterVolume = Menu::issound ? 0 : kLevelVolume;
    IsAttack = false;
    SpAttackbtnPressed = false;
}

void GraphicsControls::Banner() { GoogleAdMobControllerM::Instance->ShowBanner(); }

void GraphicsControls::Update() {
    // The keyboard's shortcut to the cleared panel, while Space is held.
    if (engine().system<Input>().GetKey(Key::Space)) {
        LevelClear = false;
        Invoke("ClearedOnClick", 0.5f);
    }
    // The director's word that the hunt is over (it has already waited 5 real seconds).
    if (LevelClear) {
        LevelClear = false;
        Invoke("ClearedOnClick", 6.5f);
    }
    nextButton->SetActive(store(prefs::kCurrentLevel) != kLastLevel);
}

void GraphicsControls::OnDestroy() {
    // A reward asked for in this level and never granted must not fall to a HUD
    // that is gone: leaving the level drops it, and the next reward goes to the menu.
    isget2x = false;
    iscontinueGame = false;
}

// --- the play screen and the pause panel ---------------------------------------------------

void GraphicsControls::PauseOnClick() {
    playClick();
    ishealthdecrease = true;
    timer::instance->starttimer = false;
    if (!Menu::issound) audio().masterVolume = 0;
    CrocodileController::instance->hideControlsPlayer();
    engine().time.setTimeScale(0);
    Paused->SetActive(true);
    PlayScreen->SetActive(false);
    StartCoroutine(showintpause());
}

void GraphicsControls::ResumeBtnOnClick() {
    playClick();
    if (levelEnded()) {
        // The level ended under the pause panel (the dog's death runs on real
        // time): it stays as its end left it, and only the continue plays on.
        ishealthdecrease = false;
        Paused->SetActive(false);
        return;
    }
    hiderect();
    ishealthdecrease = false;
    timer::instance->starttimer = true;
    if (!Menu::issound) audio().masterVolume = kFullVolume;
    engine().time.setTimeScale(1);
    CrocodileController::instance->ShowControls();
    Paused->SetActive(false);
    PlayScreen->SetActive(true);
}

void GraphicsControls::RestartBtnOnClick() {
    playClick();
    hiderect();
    isNotRestarted = true;
    reloadLevel();
}

void GraphicsControls::MenuBtnOnClick() {
    playClick();
    hiderect();
    StartCoroutine(loadiscene());
}

Routine GraphicsControls::loadiscene() {
    // Real seconds, so that the click is heard even from a paused level.
    co_await WaitForSecondsRealtime{0.21f};
    engine().system<SceneManager>().LoadScene(0);
}

void GraphicsControls::NextBtnOnClick() {
    playClick();
    engine().store().set(prefs::kCurrentLevel, store(prefs::kCurrentLevel) + 1);
    isNotRestarted = false;
    reloadLevel();
    hiderect();
}

void GraphicsControls::hiderect() { GoogleAdMobControllerM::Instance->HideRectBanner(); }

void GraphicsControls::playClick() {
    if (source) source->Play();
}

void GraphicsControls::PlayBarkSound() { currentDog->GetComponent<AudioSource>()->Play(); }

void GraphicsControls::cutcamesc() {
    playClick();
    instructionPanel->SetActive(false);
    // Animals may end a level before its instructions are closed; then closing
    // them starts nothing.
    if (levelEnded()) return;
    timer::instance->starttimer = true;
    playscreen->SetActive(true);
    // The how-to-play panel comes once a run, on the first level.
    if (!howToPlayGuide && store(prefs::kCurrentLevel) == 1) {
        howToPlay->SetActive(true);
        howToPlayGuide = true;
    }
}

void GraphicsControls::HowToPlayCloseOnClick() {
    playClick();
    howToPlay->SetActive(false);
}

// --- the special attack's button and meter ----------------------------------------------------

void GraphicsControls::skipbtn() {
    CrocodileController::instance->ShowControls();
    const bool lateDog = std::any_of(std::begin(kLateDogs), std::end(kLateDogs),
                                     [&](std::size_t i) { return i < Dogs.size() && Dogs[i]->activeInHierarchy(); });
    if (lateDog)
        StartCoroutine(sp());
    else
        spattackbtn->setInteractable(true);
}

Routine GraphicsControls::sp() {
    // Real seconds: a pause meanwhile does not hold the special attack back.
    co_await WaitForSecondsRealtime{kLateSpecialAttackDelay};
    spattackbtn->setInteractable(true);
}

void GraphicsControls::ToggleCanvas(GameObject* IndicatorCanvas) {
    CrocodileController::instance->inputTimer = 0;
    StartCoroutine(IESPFiller(fillerSPAttack, fillerSPAttack1, IndicatorCanvas));
}

Routine GraphicsControls::IESPFiller(Ref<Image> img, Ref<Image> img2, Ref<GameObject> indicator) {
    // Each filler lies on its button: the buttons themselves stay in view, only
    // their presses are switched off.
    const Ref<Button> button = img->transform().parent()->gameObject().GetComponent<Button>();
    const Ref<Button> button2 = img2->transform().parent()->gameObject().GetComponent<Button>();
    button->setEnabled(false);
    button2->setEnabled(false);
    indicator->SetActive(true);
    SpAttackbtnPressed = true;
    // Game time: the special attack's slow motion stretches the run, a pause holds it.
    while (img->fillAmount() > kMeterEmpty || img2->fillAmount() > kMeterEmpty) {
        const float step = engine().time.deltaTime() * spAttackFillSpeed;
        img->setFillAmount(img->fillAmount() - step);
        img2->setFillAmount(img2->fillAmount() - step);
        co_await NextFrame{};
    }
    co_await WaitForSeconds{kMeterRestEmpty};
    while (img->fillAmount() < 1 || img2->fillAmount() < 1) {
        img->setFillAmount(1);
        img2->setFillAmount(1);
        co_await NextFrame{};
    }
    co_await WaitForSeconds{kMeterRestFull};
    indicator->SetActive(false);
    SpAttackbtnPressed = false;
    button->setEnabled(true);
    button2->setEnabled(true);
}

// --- the end panels ----------------------------------------------------------------------

bool GraphicsControls::levelEnded() const { return eventsent || levelslection::levelOver(); }

void GraphicsControls::FailedOnClick() {
    // The first end panel wins until a continue takes it down.
    if (eventsent) return;
    eventsent = true;
    designEvent("Level_Failed" + std::to_string(store(prefs::kCurrentLevel)));
    audio().masterVolume = 0;
    timer::instance->starttimer = false;
    b = SimulationControls::instance->EnergyBar->fillAmount() * kFailedPointsPerBar;
    levelfailedscore->text = wholeNumber(b);
    engine().time.setTimeScale(0);
    Failed->SetActive(true);
    PlayScreen->SetActive(false);
    animalhuntedfail->text = std::to_string(SimulationControls::instance->animcount);
    if (!isAd) {
        isAd = true;
        StartCoroutine(showintadmob());
    }
}

void GraphicsControls::ClearedOnClick() {
    if (eventsent) return;
    eventsent = true;
    const int level = store(prefs::kCurrentLevel);
    designEvent("Level_Cleared" + std::to_string(level));
    audio().masterVolume = 0;
    timer::instance->starttimer = false;
    Cleared->SetActive(true);
    PlayScreen->SetActive(false);
    animalhuntedpass->text = std::to_string(SimulationControls::instance->animcount);
    a = SimulationControls::instance->EnergyBar->fillAmount() * kClearedPointsPerBar;
    levelclearedscore->text = wholeNumber(a);

    // Clearing the furthest unlocked level unlocks the next one and pays its
    // bones once per scene load; replaying an earlier level pays nothing.
    const int unlocked = store(prefs::kLevelIndex);
    if (unlocked <= kLastLevel - 1 && unlocked <= level) {
        SettingsStore& saved = engine().store();
        saved.set(prefs::kLevelIndex, unlocked + 1);
        engine().log.line(std::to_string(unlocked + 1) + "is the value of level index");
        engine().log.line(std::to_string(level) + "is the value of current level ");
        if (coins) {
            // The cleared score plus a failed score still standing from before a
            // continue, added in single precision and cut to whole bones.
            const float sum = a + static_cast<float>(store(prefs::kCoins)) + b;
            saved.set(prefs::kCoins, wholeBones(sum));
            saved.save();
            coins = false;
        }
    }
    if (!isAd) {
        isAd = true;
        StartCoroutine(showintadmob());
    }
}

// --- the continue and the ad sequences --------------------------------------------------------

void GraphicsControls::get2X() {
    isget2x = true;
    if (adsReachable()) {
        GoogleAdMobControllerM::Instance->ShowRewardedAd();
        return;
    }
    StartCoroutine(waitforTwoX());
}

void GraphicsControls::watchVideoToContinue() {
    iscontinueGame = true;
    if (adsReachable()) {
        GoogleAdMobControllerM::Instance->ShowRewardedAd();
        return;
    }
    StartCoroutine(waitforTwoX());
    engine().log.line("called two x");
}

Routine GraphicsControls::waitforTwoX() {
    adsnotAvailable->SetActive(true);
    co_await WaitForSecondsRealtime{kNoVideoSeconds};
    engine().log.line("araha he");
    adsnotAvailable->SetActive(false);
}

void GraphicsControls::watchvideo() {
    engine().time.setTimeScale(1);
    Failed->SetActive(false);
    engine().log.line("aya ghori");
    playClick();
    hiderect();
    eventsent = false;
    Paused->SetActive(false);
    PlayScreen->SetActive(true);
    // One continue per scene load.
    videoButton->SetActive(false);
    // The empty energy bar took the dog's controls: they come back with play.
    CrocodileController::instance->ShowControls();
    timer::instance->starttimer = true;
    SimulationControls::instance->EnergyBar->setFillAmount(1);
    // Every animal holds the dog's health bar. The one that woke last may have
    // been killed and cleared away by now; any other still holds the same bar.
    Animal_attack* animal = Animal_attack::instance ? Animal_attack::instance.get() : FindObjectOfType<Animal_attack>();
    if (animal) animal->health->setFillAmount(1);
    ishealthdecrease = false;
    if (!Menu::issound) audio().masterVolume = kFullVolume;
}

Routine GraphicsControls::showintadmob() {
    // Offline (or without the player's consent) no ad is asked for, and isAd stays
    // set: no later end panel of this scene load starts the sequence again. All waits
    // are real seconds, since the failed panel stops game time.
    if (!adsReachable()) co_return;
    isAd = false;
    adloading->SetActive(true);
    co_await WaitForSecondsRealtime{1};
    GoogleAdMobControllerM::Instance->ShowInterstitialAd();
    co_await WaitForSecondsRealtime{0.3f};
    adloading->SetActive(false);
    GoogleAdMobControllerM::Instance->ShowRectBanner();
    co_await WaitForSecondsRealtime{1};
}

Routine GraphicsControls::showintpause() {
    // Real seconds: the pause has stopped game time.
    if (!adsReachable()) co_return;
    adloading->SetActive(true);
    co_await WaitForSecondsRealtime{1};
    GoogleAdMobControllerM::Instance->ShowInterstitialAd();
    co_await WaitForSecondsRealtime{0.2f};
    adloading->SetActive(false);
    GoogleAdMobControllerM::Instance->ShowRectBanner();
    co_await WaitForSecondsRealtime{0.2f};
}

}  // namespace hound
