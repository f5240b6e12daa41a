#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

class Image;
struct AsyncOperation;

// The main menu of the menu scene: its panels, the sound switch, the links, the
// exit dialog, the rewarded video for bones, the dog carousel, the level locks
// and the road from a level button through the loading screen into the gameplay
// scene.
//
// Its class-wide fields carry the player's choices into the gameplay scene and
// back for the run of the application (nothing of them is saved).
class Menu final : public Behaviour {
public:
    static inline Ref<Menu> instance;
    // The dogs of the game: the carousel, the shop and every level hold this many.
    static constexpr int kDogCount = 4;
    static inline int DogsCounter = 0;            // the dog chosen in the carousel, 0..kDogCount - 1
    static inline int LevelSelectionCounter = 0;  // the level number chosen last
    static inline bool issound = false;           // true: the player switched the sound OFF
    static inline bool gameNotLauched = false;    // true once this run's launch event has gone out
    static void staticFields(FieldVisitor& v);

    // The panels, by index.
    enum Panel : int {
        kMainPanel = 0,
        kSocialPanel = 1,
        kSettingsPanel = 2,
        kDogSelection = 3,
        kLevelSelection = 4,
        kLoadingScreen = 5,
        kExitDialog = 6,
        kShop = 7,
    };
    static constexpr std::size_t kPanelCount = 8;

    // Scene data.
    std::vector<Ref<GameObject>> MenuComponents;  // the eight panels, by Panel
    std::vector<Ref<GameObject>> Levels;          // a level selection entry per level, index = level - 1
    Ref<GameObject> LevelPlayButton;              // hidden by the level arrows; may be left empty
    std::vector<Ref<GameObject>> Dogs;            // the dog models of the dog selection, index = dog
    Ref<GameObject> VideoNotAvailable, VideoNotAvailable2, VideoNotAvailable3;
    Ref<GameObject> settingpanel;
    Ref<Image> loadimage;                         // the loading bar
    std::vector<Ref<GameObject>> LockLevels;      // a lock marker per level, index = level - 1
    // Where the links lead. Only pages of the game's own site are accepted, at
    // load and again before one is opened.
    std::string moreGamesUrl;
    std::string socialUrl;
    std::string privacyPolicyUrl;
    std::string storePageUrl;
    // Where the analytics events go; empty: they stay on this machine.
    std::string analyticsCollector;

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    static void methods(MethodRegistrar& r);

    void Start() override;
    void Update() override;

    // Panel switching, bound to the menu's buttons.
    void StartPlayButton();
    void BackToMenu();
    void openshop();
    void BackToMenufromshop();
    void GOToSkinSelection();
    void GoToLevelSelection();
    void BackToSkinSelection();
    void SettingOnClick();
    void CloseSettingOnClick();
    void SocialkitOnClick();
    void CloseSocialkitOnClick();
    void openSetting();
    void CloseSetting();
    void ExitOnClick();
    void NoExitOnClick();
    void YesExitOnClick();

    // The sound switch.
    void soundon();
    void soundoff();

    // Links.
    void Moregames();
    void Twitter();
    void Privacypolicy();
    void RateUS();

    // The rewarded video for bones; `i` 0 leaves the dog selection hidden
    // afterwards, any other value brings it back.
    void RewardVideoPlay(int i);
    void rewardfalse();
    void hiderect();

    // The dog carousel: previous and next dog, stopping at both ends; and the
    // chosen dog's model alone on show.
    void SkinLeftBtn();
    void SkinRightBtn();
    void dogdisable();

    // The level selection.
    void LevelSelected(int levelNoIndex);
    void LevelLeftButton();
    void LevelRightButton();

private:
    void show(Panel panel);
    void hide(Panel panel);
    void showVideoMessages(bool on);
    void showLevelLocks();

    Routine showRectBnr();
    Routine Showoff();
    Routine LoadingScreen();

    // The pending load of the gameplay scene; empty until a level is chosen.
    std::shared_ptr<const AsyncOperation> loading;
};

}  // namespace hound
