#include "frontend/Menu.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string_view>
#include <utility>

#include "ads/GoogleAdMobControllerM.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "frontend/SavedKeys.h"
#include "level/GraphicsControls.h"

namespace hound {

namespace {

constexpr const char* kGameplayScene = "DogLevelsALL";
constexpr const char* kLaunchEvent = "GameLauched_MenuOnce";
// The child of a level selection entry that marks the newest unlocked level.
constexpr int kNewestLevelMarkerChild = 4;
// How long the no-video messages stay up, in game seconds.
constexpr float kVideoMessageSeconds = 2;
// The loading screen stands this many real seconds before the load begins.
constexpr float kLoadingScreenSeconds = 5;
// Around the exit dialog's rectangle banner, in real seconds.
constexpr float kRectBannerDelaySeconds = 0.5f;

// Every link leads to a page of the game's own site, over https, and nowhere else.
constexpr std::string_view kScheme = "https://";
constexpr std::string_view kOwnHost = "hound.example";

// True for an https address whose host is the game's own exactly: no user, no
// port, no other host that merely starts like ours; and with no character that a
// browser might read another way (spaces, control or non-ASCII bytes, backslashes).
bool isOwnPage(std::string_view url) {
    if (!url.starts_with(kScheme)) return false;
    const bool plain = std::ranges::all_of(url, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte < 0x7f && c != '\\';
    });
    if (!plain) return false;
    const std::string_view rest = url.substr(kScheme.size());
    return rest.substr(0, rest.find_first_of("/?#")) == kOwnHost;
}

std::string notOwnPage(const std::string& url) {
    return "\"" + url + "\" is not an https page of " + std::string(kOwnHost);
}

void setVolume(float volume) { engine().system<Audio>().masterVolume = volume; }

void openLink(const std::string& url) {
    if (!isOwnPage(url)) {
        engine().log.warning("Menu: not opening " + notOwnPage(url));
        return;
    }
    engine().system<Platform>().OpenURL(url);
}

}  // namespace

void Menu::staticFields(FieldVisitor& v) {
    v("instance", instance);
    v("DogsCounter", DogsCounter, Bounds{0, kDogCount - 1});
    v("LevelSelectionCounter", LevelSelectionCounter, Bounds{0, prefs::kLevelCount});
    v("issound", issound);
    v("gameNotLauched", gameNotLauched);
}

void Menu::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("MenuComponents", MenuComponents, required);
    v("Levels", Levels, required);
    v("LevelPlayButton", LevelPlayButton);
    v("Dogs", Dogs, required);
    v("VideoNotAvailable", VideoNotAvailable, required);
    v("VideoNotAvailable2", VideoNotAvailable2, required);
    v("VideoNotAvailable3", VideoNotAvailable3, required);
    v("settingpanel", settingpanel, required);
    v("loadimage", loadimage, required);
    v("LockLevels", LockLevels, required);
    v("moreGamesUrl", moreGamesUrl);
    v("socialUrl", socialUrl);
    v("privacyPolicyUrl", privacyPolicyUrl);
    v("storePageUrl", storePageUrl);
    v("analyticsCollector", analyticsCollector);
}

std::optional<FieldError> Menu::checkFields() const {
    // The lists are read by panel, level number and dog: each holds one entry for every one.
    const struct {
        const char* field;
        std::size_t size, wanted;
        const char* what;
    } lists[] = {{"MenuComponents", MenuComponents.size(), kPanelCount, "panels"},
                 {"Levels", Levels.size(), prefs::kLevelCount, "level entries"},
                 {"LockLevels", LockLevels.size(), prefs::kLevelCount, "level locks"},
                 {"Dogs", Dogs.size(), kDogCount, "dog models"}};
    for (const auto& l : lists)
        if (l.size != l.wanted)
            return FieldError{l.field, "expected " + std::to_string(l.wanted) + " " + l.what + ", got " + std::to_string(l.size)};
    const std::pair<const char*, const std::string*> links[] = {
        {"moreGamesUrl", &moreGamesUrl}, {"socialUrl", &socialUrl},
        {"privacyPolicyUrl", &privacyPolicyUrl}, {"storePageUrl", &storePageUrl}};
    for (auto [field, url] : links)
        if (!isOwnPage(*url))
            return FieldError{field, notOwnPage(*url)};
    if (!analyticsCollector.empty())
        if (std::optional<std::string> error = collectorAddressError(analyticsCollector))
            return FieldError{"analyticsCollector", *error};
    return std::nullopt;
}

void Menu::methods(MethodRegistrar& r) {
    r("StartPlayButton", &Menu::StartPlayButton);
    r("BackToMenu", &Menu::BackToMenu);
    r("openshop", &Menu::openshop);
    r("BackToMenufromshop", &Menu::BackToMenufromshop);
    r("GOToSkinSelection", &Menu::GOToSkinSelection);
    r("GoToLevelSelection", &Menu::GoToLevelSelection);
    r("BackToSkinSelection", &Menu::BackToSkinSelection);
    r("SettingOnClick", &Menu::SettingOnClick);
    r("CloseSettingOnClick", &Menu::CloseSettingOnClick);
    r("SocialkitOnClick", &Menu::SocialkitOnClick);
    r("CloseSocialkitOnClick", &Menu::CloseSocialkitOnClick);
    r("openSetting", &Menu::openSetting);
    r("CloseSetting", &Menu::CloseSetting);
    r("ExitOnClick", &Menu::ExitOnClick);
    r("NoExitOnClick", &Menu::NoExitOnClick);
    r("YesExitOnClick", &Menu::YesExitOnClick);
    r("soundon", &Menu::soundon);
    r("soundoff", &Menu::soundoff);
    r("Moregames", &Menu::Moregames);
    r("Twitter", &Menu::Twitter);
    r("Privacypolicy", &Menu::Privacypolicy);
    r("RateUS", &Menu::RateUS);
    r("RewardVideoPlay", &Menu::RewardVideoPlay);
    r("rewardfalse", &Menu::rewardfalse);
    r("hiderect", &Menu::hiderect);
    r("SkinLeftBtn", &Menu::SkinLeftBtn);
    r("SkinRightBtn", &Menu::SkinRightBtn);
    r("dogdisable", &Menu::dogdisable);
    r("LevelSelected", &Menu::LevelSelected);
    r("LevelLeftButton", &Menu::LevelLeftButton);
    r("LevelRightButton", &Menu::LevelRightButton);
}

void Menu::Start() {
    // Whatever level comes next from here is a start, not a restart.
    GraphicsControls::isNotRestarted = false;
    settingpanel->SetActive(false);
    // A level left from its pause or failed panel stopped the clock.
    engine().time.setTimeScale(1);
    engine().system<Services>().analytics().initialize(analyticsCollector);
    instance = this;
    VideoNotAvailable->SetActive(false);
    VideoNotAvailable2->SetActive(false);
    for (std::size_t i = 0; i < MenuComponents.size(); ++i) MenuComponents[i]->SetActive(i == kMainPanel);
    setVolume(issound ? 0 : 1);
    if (!gameNotLauched) {
        engine().system<Services>().analytics().designEvent(kLaunchEvent);
        gameNotLauched = true;
    }
    showLevelLocks();
}

void Menu::Update() {
    if (loading) loadimage->setFillAmount(loading->progress);
}

// --- panels ------------------------------------------------------------------------------

void Menu::show(Panel panel) { MenuComponents[panel]->SetActive(true); }

void Menu::hide(Panel panel) { MenuComponents[panel]->SetActive(false); }

void Menu::StartPlayButton() {
    show(kDogSelection);
    hide(kMainPanel);
}

void Menu::BackToMenu() {
    show(kMainPanel);
    hide(kDogSelection);
}

void Menu::openshop() {
    show(kShop);
    hide(kMainPanel);
}

void Menu::BackToMenufromshop() {
    show(kMainPanel);
    hide(kShop);
}

void Menu::GOToSkinSelection() {
    show(kDogSelection);
    hide(kShop);
}

void Menu::GoToLevelSelection() {
    show(kLevelSelection);
    hide(kDogSelection);
}

void Menu::BackToSkinSelection() {
    hide(kLevelSelection);
    show(kDogSelection);
}

void Menu::SettingOnClick() { show(kSettingsPanel); }

void Menu::CloseSettingOnClick() { hide(kSettingsPanel); }

void Menu::SocialkitOnClick() { show(kSocialPanel); }

void Menu::CloseSocialkitOnClick() { hide(kSocialPanel); }

void Menu::openSetting() { settingpanel->SetActive(true); }

void Menu::CloseSetting() { settingpanel->SetActive(false); }

void Menu::ExitOnClick() {
    show(kExitDialog);
    StartCoroutine(showRectBnr());
}

void Menu::NoExitOnClick() {
    hiderect();
    hide(kExitDialog);
}

void Menu::YesExitOnClick() { engine().system<Platform>().Quit(); }

Routine Menu::showRectBnr() {
    // Real seconds: the banner comes up under the dialog just after it opens.
    co_await WaitForSecondsRealtime{kRectBannerDelaySeconds};
    GoogleAdMobControllerM::Instance->ShowRectBanner();
    co_await WaitForSecondsRealtime{kRectBannerDelaySeconds};
}

// --- sound and links -----------------------------------------------------------------------

void Menu::soundon() {
    setVolume(1);
    issound = false;
}

void Menu::soundoff() {
    setVolume(0);
    issound = true;
}

void Menu::Moregames() { openLink(moreGamesUrl); }

void Menu::Twitter() { openLink(socialUrl); }

void Menu::Privacypolicy() { openLink(privacyPolicyUrl); }

void Menu::RateUS() { openLink(storePageUrl); }

// --- the rewarded video ------------------------------------------------------------------

void Menu::RewardVideoPlay(int i) {
    // Without the internet or the player's consent to ads there is no video to ask for.
    if (GoogleAdMobControllerM::CanRequestAds()) {
        // The 50 bones are paid by the ad controller when the player earns them.
        GoogleAdMobControllerM::Instance->ShowRewardedAd();
        return;
    }
    showVideoMessages(true);
    hide(kDogSelection);
    if (i != 0)
        Invoke("rewardfalse", kVideoMessageSeconds);
    else
        StartCoroutine(Showoff());
}

void Menu::rewardfalse() {
    show(kDogSelection);
    showVideoMessages(false);
}

void Menu::hiderect() { GoogleAdMobControllerM::Instance->HideRectBanner(); }

Routine Menu::Showoff() {
    // Game seconds.
    co_await WaitForSeconds{kVideoMessageSeconds};
    showVideoMessages(false);
}

void Menu::showVideoMessages(bool on) {
    VideoNotAvailable->SetActive(on);
    VideoNotAvailable2->SetActive(on);
    VideoNotAvailable3->SetActive(on);
}

// --- the dog carousel ----------------------------------------------------------------------

// The carousel stops at both ends: no wrapping round from the last dog to the first.
void Menu::SkinLeftBtn() {
    if (DogsCounter > 0) --DogsCounter;
    dogdisable();
}

void Menu::SkinRightBtn() {
    if (DogsCounter < static_cast<int>(Dogs.size()) - 1) ++DogsCounter;
    dogdisable();
}

void Menu::dogdisable() {
    for (std::size_t i = 0; i < Dogs.size(); ++i) Dogs[i]->SetActive(static_cast<int>(i) == DogsCounter);
}

// --- the level selection -------------------------------------------------------------------

void Menu::showLevelLocks() {
    SettingsStore& saved = engine().store();
    // A fresh install has level 1 open; the write is left to the store's own flushing.
    if (saved.get(prefs::kLevelIndex) == 0) saved.set(prefs::kLevelIndex, 1);
    const int unlocked = saved.get(prefs::kLevelIndex);
    assert(unlocked >= 1 && static_cast<std::size_t>(unlocked) <= Levels.size());
    // Levels above the unlocked one keep the lock that the scene gave them.
    for (int n = 1; n <= unlocked; ++n) LockLevels[static_cast<std::size_t>(n - 1)]->SetActive(false);
    Transform* newest = Levels[static_cast<std::size_t>(unlocked - 1)]->transform().GetChild(kNewestLevelMarkerChild);
    newest->gameObject().SetActive(true);
}

void Menu::LevelSelected(int levelNoIndex) {
    // No lock test here: a locked level's button is covered by its lock marker.
    LevelSelectionCounter = levelNoIndex;
    StartCoroutine(LoadingScreen());
}

void Menu::LevelLeftButton() {
    if (LevelPlayButton) LevelPlayButton->SetActive(false);
}

void Menu::LevelRightButton() {
    if (LevelPlayButton) LevelPlayButton->SetActive(false);
}

Routine Menu::LoadingScreen() {
    show(kLoadingScreen);
    engine().store().set(prefs::kCurrentLevel, LevelSelectionCounter);
    // Real seconds: the loading screen stands even if something stopped the clock.
    co_await WaitForSecondsRealtime{kLoadingScreenSeconds};
    loading = engine().system<SceneManager>().LoadSceneAsync(kGameplayScene);
}

}  // namespace hound
