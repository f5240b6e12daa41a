#pragma once
// A game on the level fixture project (tests/fixtures/level): the small gameplay
// scene "Level" with its director, HUD, energy drain, level set-up and ad
// controller, and the clocks, sounds, ads and analytics events that the tests read.
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/GoogleAdMobControllerM.h"
#include "animals/Animal_attack.h"
#include "animals/DamageManager.h"
#include "dog/CrocodileController.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/HouseAdClient.h"
#include "engine/services/CollectorAnalyticsClient.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "frontend/Menu.h"
#include "frontend/SavedKeys.h"
#include "frontend/levelslection.h"
#include "level/FloatingHealthBars.h"
#include "level/GraphicsControls.h"
#include "level/SimulationControls.h"
#include "level/timer.h"
#include "support/TestSupport.h"

namespace hound::test {

class LevelTest : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = fixturesDir() / "level";
        return o;
    }

    // Loads the fixture level with `currentLevel` in the store and runs its first
    // frame. The dogs' controllers stay switched off, so the one of the dog in play
    // is published here, as its own first frame would.
    //
    // As in the game, the ad controller comes from the menu: it has asked for
    // consent, started the ad client and loaded its ads there before the level
    // loads. Its first frame switches the log off; the log is left as the test had
    // it, so that the tests can read the lines the rules give.
    void play(int currentLevel = 1) {
        const bool logOn = engine().log.enabled();
        loadOrFail("Menu");
        wait(kAdsReadySeconds);
        engine().log.setEnabled(logOn);
        engine().store().set(prefs::kCurrentLevel, currentLevel);
        levelAdCalls_ = adCalls().size();
        loadOrFail("Level");
        publishDog();
        frames(1);
    }
    // From the controller's first frame: consent, the client's start-up and the loads
    // of its ads, at the network's latency of 0.5 s each.
    static constexpr double kAdsReadySeconds = 1.5;
    void publishDog() {
        CrocodileController::instance = &component<CrocodileController>("Dogs/Dog " + std::to_string(Menu::DogsCounter));
    }

    // Whole frames for `seconds` of real time (1/60 s each), rounding up.
    void wait(double seconds) { frames(static_cast<int>(std::ceil(seconds * 60 - 1e-9))); }
    double realTime() { return engine().time.realTime(); }

    SimulationControls& director() { return component<SimulationControls>("GameManager"); }
    GraphicsControls& hud() { return component<GraphicsControls>("HUD"); }
    timer& drain() { return component<timer>("GameManager"); }
    Image& energy() { return component<Image>("HUD/PlayScreen/Energy/Fill"); }
    Animator& dogAnimator() { return component<Animator>("Dogs/Dog 0/Model"); }
    FloatingHealthBars& bars(const std::string& animal) { return component<FloatingHealthBars>(animal); }
    DamageManager& death(const std::string& animal) { return component<DamageManager>(animal); }
    std::string text(const std::string& path) { return component<Text>(path).text; }
    bool active(const std::string& path) { return object(path).activeInHierarchy(); }
    float timeScale() { return engine().time.timeScale(); }
    float masterVolume() { return engine().system<Audio>().masterVolume; }
    int saved(const char* key) { return engine().store().get(key); }

    // Moves an object and lets the physics see it there before the next query.
    void place(const std::string& path, Vec3 position) {
        object(path).transform().setPosition(position);
        Physics::SyncTransforms();
    }
    void attack(const std::string& name) { director().AttackButtonOnClick(name); }

    std::vector<std::string> events() {
        std::vector<std::string> out;
        auto& client = engine().system<Services>().analytics();
        for (const AnalyticsRecord& e : client.events()) out.push_back(e.event);
        return out;
    }
    HouseAdClient& adClient() { return engine().system<Services>().ads(); }
    const std::vector<CallRecord>& adCalls() { return adClient().calls(); }
    // The calls made since the level loaded (the menu's start-up left out).
    std::vector<CallRecord> levelAdCalls() {
        return {adCalls().begin() + static_cast<std::ptrdiff_t>(levelAdCalls_), adCalls().end()};
    }
    std::vector<std::string> adCallNames() {
        std::vector<std::string> out;
        for (const CallRecord& c : levelAdCalls()) out.push_back(c.call);
        return out;
    }
    // Sounds started by the source on `path` (one-shots included).
    int soundsFrom(const std::string& path) {
        int n = 0;
        for (const Audio::Played& p : engine().system<Audio>().played())
            if (p.source == path) ++n;
        return n;
    }
    void setOnline(bool on) { engine().system<Platform>().internetReachable = on; }

    std::size_t levelAdCalls_ = 0;

    static constexpr const char* kWolfA = "Levels/Level 1/Animals/Wolf A";
    static constexpr const char* kWolfB = "Levels/Level 1/Animals/Wolf B";
    static constexpr const char* kStag = "Levels/Level 1/Animals/Stag";
    // In front of Dog 0's three ray points (x = -0.3, 0, 0.3), 5 m ahead.
    static constexpr Vec3 kBeforeLeftRay{-0.3f, 0.5f, 5};
    static constexpr Vec3 kBeforeRightRay{0.3f, 0.5f, 6};
};

}  // namespace hound::test
