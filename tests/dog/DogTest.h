#pragma once
// The dog's tests share one field (tests/fixtures/dog/scenes/Field.json): the dog
// with its HUD, three animals (Wolf, Boar, Bear, found in that order), three food
// items and a level camera. Frames last 0.02 s, one physics step each, so that
// speeds and glides can be followed step by step.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "animals/Animal_attack.h"
#include "dog/CrocodileController.h"
#include "dog/EatFood.h"
#include "dog/TargetLocker.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "frontend/levelslection.h"
#include "level/GraphicsControls.h"
#include "level/SimulationControls.h"
#include "support/TestSupport.h"

namespace hound::test {

class DogTest : public GameTest {
protected:
    static constexpr float kFrame = 0.02f;

    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = fixturesDir() / "dog";
        o.frameTime = 0.02;  // exactly: the float kFrame is a little short of it
        return o;
    }

    void SetUp() override {
        GameTest::SetUp();
        loadField();
    }

    // Loads the field (again) and publishes the level's behaviours whose own
    // first frames the field keeps from running.
    void loadField() {
        loadOrFail("Field");
        SimulationControls::instance = &component<SimulationControls>("Director");
        GraphicsControls::instance = &component<GraphicsControls>("HUD/Graphics");
        levelslection::instance = &component<levelslection>("Level 1/Setup");
    }

    CrocodileController& dog() { return component<CrocodileController>("Dog"); }
    EatFood& eater() { return component<EatFood>("Dog"); }
    Rigidbody& body() { return component<Rigidbody>("Dog"); }
    Animator& dogAnimator() { return component<Animator>("Dog"); }
    Joystick& joystick() { return component<Joystick>("HUD/Canvas/Stick"); }
    Image& image(std::string_view path) { return component<Image>(path); }
    Animal_attack& animal(std::string_view name) { return component<Animal_attack>(name); }
    bool active(std::string_view path) { return object(path).activeSelf(); }

    Vec3 position(std::string_view path) { return object(path).transform().position(); }
    void place(std::string_view path, Vec3 p) { object(path).transform().setPosition(p); }
    float yaw() { return object("Dog").transform().eulerAngles().y; }
    Vec3 flatVelocity() { return {body().velocity().x, 0, body().velocity().z}; }

    // The dog held in place: no gravity, no pushes, only what the code sets on
    // its transform moves it.
    void pinDog() { body().setIsKinematic(true); }

    void setLevel(int level) { engine().store().set("currentLevel", level); }
    // The on-screen stick, held at `at` or let go, seen from the next frame on.
    void stick(std::optional<Vec2> at) { engine().system<Input>().stickEvent(at); }
    void key(Key k, bool down) { engine().system<Input>().keyEvent(k, down); }
    void turnCamera(Vec3 euler) { object("Main Camera").transform().setEulerAngles(euler); }

    // Takes an animal out of the level before the first frame, so that no search finds it.
    void leaveOut(std::string_view name) { object(name).SetActive(false); }
    // Kills an animal for good: its object goes at the end of the next frame.
    void remove(std::string_view name) { Destroy(&object(name)); }

    // One-shots of `clip` (a path under the fixture's assets) played so far.
    int played(std::string_view clip) {
        int n = 0;
        for (const Audio::Played& p : engine().system<Audio>().played())
            if (p.clip == clip) ++n;
        return n;
    }
};

}  // namespace hound::test
