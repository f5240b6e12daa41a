#pragma once
// Shared helpers of the test programs: a few behaviours that write what happens
// to them into a journal, a game made in this process on the fixture project,
// and the hound binary run as a child process with a scenario.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Game.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Callback.h"
#include "engine/scene/Field.h"
#include "engine/scene/Template.h"
#include "engine/ui/Pressable.h"

namespace hound::test {

namespace fs = std::filesystem;

// --- the journal --------------------------------------------------------------------

// What the test behaviours saw, in order: "Awake A", "Update B", "Ping A"...
std::vector<std::string>& journal();
void note(std::string entry);
// The entries that start with `prefix` ("Update " gives every Update).
std::vector<std::string> journalOf(std::string_view prefix);
// Runs `action` right after `entry` is written ("Awake Spawner"), every time it is.
void on(std::string entry, std::function<void(class Probe&)> action);
// Empties the journal and forgets every action.
void resetJournal();

// --- test behaviours ------------------------------------------------------------------

// Writes every hook it receives as "Hook label" (label: the object's name unless
// the scene gives one). Operations for bound calls and the runner's `call`.
class Probe : public Behaviour {
public:
    std::string label;
    void fields(FieldVisitor& v) override {
        Behaviour::fields(v);
        v("label", label);
    }
    static void methods(MethodRegistrar& r);

    std::string who() const { return label.empty() ? gameObject().name() : label; }
    void record(std::string_view hook);

    void Awake() override { record("Awake"); }
    void OnEnable() override { record("OnEnable"); }
    void Start() override { record("Start"); }
    void FixedUpdate() override { record("FixedUpdate"); }
    void Update() override { record("Update"); }
    void LateUpdate() override { record("LateUpdate"); }
    void OnDisable() override { record("OnDisable"); }
    void OnDestroy() override { record("OnDestroy"); }
    void OnApplicationFocus(bool hasFocus) override { record(hasFocus ? "Focus" : "Unfocus"); }
    void OnApplicationPause(bool paused) override { record(paused ? "Pause" : "Resume"); }

    // Operations by name.
    void Ping() { record("Ping"); }
    void Bark() { record("Bark"); }
    void Say(std::string words) { record("Say " + words); }
    void Count(int n) { record("Count " + std::to_string(n)); }
    void Aim(GameObject* target) { record(std::string("Aim ") + (target ? target->name() : "nothing")); }
    void Wait(float seconds);          // a routine on the game clock, then "Waited"
    void WaitRealtime(float seconds);  // the same on the real clock
};

// The same journal, run earlier or later than Probe in every stage.
class EarlyProbe final : public Probe {};
class LateProbe final : public Probe {};

// Hooks-free: a behaviour that only holds fields, for checking that idle classes
// are never walked.
class Idle final : public Behaviour {};

enum class Mood { Calm, Angry, Sleepy };
std::span<const std::string_view> enumNames(Mood);

struct Range {
    float min = 0;
    float max = 1;
    void fields(FieldVisitor& v) {
        v("min", min);
        v("max", max);
    }
};

// One field of every kind a scene can hold.
class FieldBag final : public Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string title;
    Vec2 offset{0, 0};
    Vec3 target{0, 0, 0};
    Color tint;
    Mood mood = Mood::Calm;
    Ref<GameObject> buddy;
    Ref<Probe> probe;
    AssetRef<Template> prefab;
    std::vector<int> scores;
    std::vector<Ref<GameObject>> waypoints;
    Range range;
    std::vector<Range> bands;
    std::vector<Callback> onClick;

    void fields(FieldVisitor& v) override;
};

// Class-wide fields, as the game's `instance` and level counters are.
class Tally final : public Behaviour {
public:
    static inline int Hits = 0;
    static inline float Speed = 0.3f;
    static inline bool LevelClear = false;
    static inline Ref<GameObject> instance;
    static void staticFields(FieldVisitor& v) {
        v("Hits", Hits);
        v("Speed", Speed);
        v("LevelClear", LevelClear);
        v("instance", instance);
    }
    static void methods(MethodRegistrar& r) { r("Hit", &Tally::Hit); }
    void Hit() { ++Hits; }
};

// Makes copies of a template by name of operation.
class Spawner final : public Probe {
public:
    AssetRef<Template> prefab;
    void fields(FieldVisitor& v) override {
        Probe::fields(v);
        v("prefab", prefab);
    }
    static void methods(MethodRegistrar& r) { r("Spawn", &Spawner::Spawn); }
    void Spawn();  // a copy at the spawner's position, as a root of the scene
};

// A button: pressing runs its click listeners.
class TestButton final : public Behaviour, public Pressable {
public:
    bool isInteractable = true;
    std::vector<Callback> onClick;
    void fields(FieldVisitor& v) override {
        Behaviour::fields(v);
        v("interactable", isInteractable);
        v("onClick", onClick);
    }
    bool interactable() const override { return isInteractable; }
    void press() override { invokeAll(onClick); }
};

// Registers the engine's, the game's and these classes, once per process. Every
// test that makes a Game goes through GameTest, which calls this first.
void registerTestClasses();

// --- places --------------------------------------------------------------------------

fs::path fixturesDir();
// The fixture project: project.json, scenes/, templates/.
fs::path fixtureAssets();

// A fresh directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path write(const std::string& name, const std::string& text) const;

private:
    fs::path path_;
};

// --- a game in this process -----------------------------------------------------------

// A headless game on the fixture project, prepared and with no scene yet.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Engine& engine() { return game_->engine(); }
    Game& game() { return *game_; }

    // Loads a scene now: a build-list name or index, or scene JSON text (written to a
    // file first). Returns the error; empty on success.
    std::string load(const std::string& nameOrJson);
    // Loads and fails the test on an error.
    void loadOrFail(const std::string& nameOrJson);
    void frames(int n);
    // The object at `path` in the loaded scenes (inactive ones too); fails the test when absent.
    GameObject& object(std::string_view path);
    template <class T>
    T& component(std::string_view path) {
        T* c = object(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + std::string(path));
        return *c;
    }

    // What SetUp makes the game with; fixtures override it to change the run.
    virtual RunOptions options();
    // Makes the game again, as a second run in this process does.
    void restart();

    TempDir scratch_;

private:
    std::unique_ptr<Game> game_;
    int written_ = 0;
};

// A game in this process on the shipped project (assets/), for tests of its scenes as they are.
class ShippedGameTest : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = fs::path(HOUND_SOURCE_DIR) / "assets";
        return o;
    }
};

// --- the binary --------------------------------------------------------------------------

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::optional<nlohmann::json> dump;  // the --dump file, when one was written

    // The dumped object at `path`; null when absent.
    const nlohmann::json* object(std::string_view path) const;
};

// Runs `hound --headless --scenario <scenario> --dump <file> [args...]` and waits for
// it. The binary knows only the engine's classes and the game's own project, so its
// fixture scenes are given by file (fixtureScene).
RunResult runHound(const std::string& scenario, const std::vector<std::string>& args = {});

// A fixture scene file, for --scene.
std::string fixtureScene(const std::string& name);

}  // namespace hound::test
