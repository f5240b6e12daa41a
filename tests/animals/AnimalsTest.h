#pragma once
// What the wild animals' tests share: a headless game on the animals' fixture
// project (tests/fixtures/animals), the hunting ground with its dog, wolves and HUD,
// and ways to read what the player would see and hear.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "animals/Animal_attack.h"
#include "animals/DamageManager.h"
#include "dog/CrocodileController.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/services/CollectorAnalyticsClient.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "level/GraphicsControls.h"
#include "level/SimulationControls.h"
#include "level/timer.h"
#include "support/TestSupport.h"

namespace hound::animals_test {

// Headless frames of 1/60 s: a wait of s seconds ends s * 60 frames after it began.
inline constexpr int kFramesPerSecond = 60;
inline int framesFor(double seconds) { return static_cast<int>(seconds * kFramesPerSecond + 0.5); }

class AnimalsTest : public test::GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = test::fixturesDir() / "animals";
        o.frameTime = 1.0 / kFramesPerSecond;
        return o;
    }

    // The hunting ground with the dog at `dogAt`. The HUD, the director and the
    // energy drain are published as their first frames would publish them, and the
    // dog's controller as its own would: their per-frame work is not under test here.
    // Offline, so that the failed panel asks for no ad.
    void loadHunt(Vec3 dogAt = Vec3(0, 0, 4)) {
        loadOrFail("Hunt");
        GraphicsControls::instance = &component<GraphicsControls>("HUD");
        SimulationControls::instance = &component<SimulationControls>("HUD");
        SimulationControls::instance->InitializeEnemies();  // the director's census
        timer::instance = &component<timer>("HUD");
        CrocodileController::instance = &component<CrocodileController>("Dog");
        engine().system<Platform>().internetReachable = false;
        engine().store().set("currentLevel", 3);
        placeDog(dogAt);
    }

    // Moves the dog, and lets the physics world know at once (the bite ray sees it).
    void placeDog(Vec3 at) {
        object("Dog").transform().setPosition(at);
        Physics::SyncTransforms();
    }

    Animal_attack& wolf(std::string_view path = "Wolf") { return component<Animal_attack>(path); }
    Rigidbody& body(std::string_view path = "Wolf") { return component<Rigidbody>(path); }
    NavMeshAgent& agent(std::string_view path = "Wolf") { return component<NavMeshAgent>(path); }
    Animation& clips(std::string_view path = "Wolf") { return component<Animation>(std::string(path) + "/Model"); }
    Image& dogHealth() { return component<Image>("HUD/Canvas/PlayScreen/Health"); }
    Animator& dogAnimator() { return component<Animator>("Dog/Model"); }
    GraphicsControls& hud() { return component<GraphicsControls>("HUD"); }

    // The sounds started by the source on `path` so far.
    int soundsFrom(std::string_view path) {
        int n = 0;
        for (const Audio::Played& p : engine().system<Audio>().played())
            if (p.source == path) ++n;
        return n;
    }

    std::vector<std::string> analyticsEvents() {
        std::vector<std::string> out;
        auto& client = engine().system<Services>().analytics();
        for (const AnalyticsRecord& r : client.events()) out.push_back(r.event);
        return out;
    }

    // The roots of the scene in play named `name` (remains are made as roots).
    std::vector<GameObject*> roots(std::string_view name) {
        std::vector<GameObject*> out;
        for (GameObject* g : engine().world.activeScene()->roots())
            if (g->name() == name) out.push_back(g);
        return out;
    }
};

}  // namespace hound::animals_test
