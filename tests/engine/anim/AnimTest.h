#pragma once
// What the animation tests share: a game whose assets folder holds the fixture
// models (made by tools/make_anim_fixtures.py), and a few ways to reach bones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Model.h"
#include "engine/anim/ModelInstance.h"
#include "support/TestSupport.h"

namespace hound::animtest {

namespace fs = std::filesystem;

inline fs::path fixtureModels() { return fs::path(HOUND_FIXTURES_DIR) / "anim"; }

// A headless game whose assets are the fixture models, at 1/8 s a frame so that
// clip times add up exactly.
class AnimTest : public test::GameTest {
protected:
    static constexpr float kFrame = 0.125f;

    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = assets_.path();
        o.frameTime = kFrame;
        return o;
    }

    void SetUp() override {
        assets_.write("project.json", R"({"buildList": []})");
        for (const char* name : {"two_bone.glb", "camera_path.glb", "quadruped40.glb"})
            fs::copy_file(fixtureModels() / name, assets_.path() / name);
        GameTest::SetUp();
    }

    // Writes a file under the assets folder.
    void writeAsset(const std::string& name, const std::string& text) { assets_.write(name, text); }

    Transform& bone(std::string_view objectPath, std::string_view bonePath) {
        Transform* t = object(objectPath).transform().Find(bonePath);
        if (!t) throw std::runtime_error("no bone \"" + std::string(bonePath) + "\"");
        return *t;
    }
    // The height of the two-bone model's lower bone under `objectPath`: what the
    // clips rise (y = t) and hold (y = 5) set.
    float lowerY(std::string_view objectPath = "Dog") { return bone(objectPath, "Rig/lower").localPosition().y; }

    // A scene with one object "Dog": the two-bone model, an Animator running
    // `controllerJson` (written as dog.json) and a Probe that hears its events.
    Animator& dogWith(const std::string& controllerJson) {
        writeAsset("dog.json", controllerJson);
        loadOrFail(R"({"objects": [{"name": "Dog", "components": [
            {"type": "ModelInstance", "model": "two_bone.glb"},
            {"type": "Animator", "controller": "dog.json"},
            {"type": "Probe"}]}]})");
        return component<Animator>("Dog");
    }

    test::TempDir assets_;
};

}  // namespace hound::animtest
