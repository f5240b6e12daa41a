// The lifecycle of behaviours: waking, starting, the stages of a frame, their
// order, activation and the enabled flag.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Find.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

// Scenes given as JSON are loaded, a set number of frames is run, and the journal of hook calls is
// compared with the expected order. Probe behaviours add a line such as "Update A" for each hook,
// and on() ties a callback to one of those lines so a case can act in the middle of a frame. The
// journal grows from the load on, so cases clear it before the stretch they check. Frames last
// 1/60 s against a fixed step of 0.02 s, so the frame count decides when FixedUpdate appears.
// Later cases cover class hooks, engine systems and finding objects.
class Lifecycle : public GameTest {};

TEST_F(Lifecycle, a_scene_wakes_in_execution_order_and_starts_at_the_next_frame) {
    // Listed late-first, so file order and execution order disagree.
    loadOrFail(R"({"objects": [
        {"name": "C", "components": [{"type": "LateProbe"}]},
        {"name": "B", "components": [{"type": "Probe"}]},
        {"name": "A", "components": [{"type": "EarlyProbe"}]},
        {"name": "B2", "components": [{"type": "Probe"}]}
    ]})");
    // Each behaviour gets Awake and OnEnable together before the next one wakes. B and B2 share an
    // order, so they keep their order in the file.
    EXPECT_THAT(journal(), ElementsAre("Awake A", "OnEnable A", "Awake B", "OnEnable B", "Awake B2", "OnEnable B2",
                                       "Awake C", "OnEnable C"));
    journal().clear();
    frames(1);
    EXPECT_THAT(journalOf("Start"), ElementsAre("Start A", "Start B", "Start B2", "Start C"));
    EXPECT_THAT(journalOf("Update"), ElementsAre("Update A", "Update B", "Update B2", "Update C"));
    EXPECT_THAT(journalOf("LateUpdate"), ElementsAre("LateUpdate A", "LateUpdate B", "LateUpdate B2", "LateUpdate C"));
}

TEST_F(Lifecycle, one_frame_runs_its_stages_in_order) {
    loadOrFail(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    frames(1);  // started; at 1/60 s no fixed step is due yet
    journal().clear();
    // A delay of 0 does not call Ping at once: it waits for the coming frame and runs between
    // Update and LateUpdate.
    object("A").GetComponent<Probe>()->Invoke("Ping", 0);
    frames(1);  // 2/60 s: the first fixed step of 0.02 s is due
    EXPECT_THAT(journal(), ElementsAre("FixedUpdate A", "Update A", "Ping A", "LateUpdate A"));
}

TEST_F(Lifecycle, inactive_objects_and_disabled_behaviours_do_not_run) {
    loadOrFail(R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "Probe"}], "children": [
            {"name": "Child", "components": [{"type": "Probe"}]}]},
        {"name": "Disabled", "components": [{"type": "Probe", "enabled": false}]}
    ]})");
    // Three frames are 0.05 s, enough for two fixed steps, so a wrongly live probe would show up
    // in every stage. Child is active itself but is held off by its parent.
    frames(3);
    // A disabled behaviour on an active object wakes, but is neither enabled nor started.
    EXPECT_THAT(journal(), ElementsAre("Awake Disabled"));
}

TEST_F(Lifecycle, activation_wakes_once_and_deactivation_disables) {
    loadOrFail(R"({"objects": [{"name": "Pup", "active": false, "components": [{"type": "Probe"}],
                                "children": [{"name": "Tail", "components": [{"type": "Probe"}]}]}]})");
    GameObject& pup = object("Pup");
    pup.SetActive(true);
    EXPECT_THAT(journal(), ElementsAre("Awake Pup", "OnEnable Pup", "Awake Tail", "OnEnable Tail"));
    frames(1);
    journal().clear();
    pup.SetActive(false);
    // Switching the parent off leaves the child's own flag alone, which is why Tail comes back
    // with Pup below.
    EXPECT_FALSE(object("Pup/Tail").activeInHierarchy());
    EXPECT_TRUE(object("Pup/Tail").activeSelf());
    EXPECT_THAT(journal(), ElementsAre("OnDisable Pup", "OnDisable Tail"));
    // The list checked next is unchanged on purpose: two frames, each with a fixed step due, add
    // nothing while Pup is off.
    frames(2);
    EXPECT_THAT(journal(), ElementsAre("OnDisable Pup", "OnDisable Tail"));
    journal().clear();
    pup.SetActive(true);
    // This is the fourth frame: 4/60 s holds three fixed steps, two of them taken while Pup was
    // off. Only the one due now is seen, so missed steps are not made up.
    frames(1);
    // No second Awake or Start.
    EXPECT_THAT(journal(), ElementsAre("OnEnable Pup", "OnEnable Tail", "FixedUpdate Pup", "FixedUpdate Tail",
                                       "Update Pup", "Update Tail", "LateUpdate Pup", "LateUpdate Tail"));
}

TEST_F(Lifecycle, deactivated_before_its_first_frame_starts_when_active_again) {
    loadOrFail(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    // Awake has already run in the load, but Start is still owed. It must be neither run while the
    // object is off nor forgotten.
    object("A").SetActive(false);
    frames(1);
    EXPECT_THAT(journalOf("Start"), IsEmpty());
    object("A").SetActive(true);
    frames(1);
    EXPECT_THAT(journalOf("Start"), ElementsAre("Start A"));
}

TEST_F(Lifecycle, enabling_a_behaviour_enables_and_starts_it) {
    loadOrFail(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": false}]}]})");
    frames(1);
    Probe& a = component<Probe>("A");
    // Awake came with the load even though the probe was disabled, so enabling it adds OnEnable
    // alone, and at once. Start waits for the next frame.
    a.setEnabled(true);
    EXPECT_THAT(journal(), ElementsAre("Awake A", "OnEnable A"));
    frames(1);
    a.setEnabled(false);
    // A fixed step is due in this third frame too, yet nothing may follow OnDisable.
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("Awake A", "OnEnable A", "Start A", "FixedUpdate A", "Update A", "LateUpdate A",
                                       "OnDisable A"));
}

TEST_F(Lifecycle, an_object_made_during_update_starts_at_the_next_frame) {
    loadOrFail(R"({"objects": [{"name": "Maker", "components": [{"type": "Probe"}]}]})");
    frames(1);
    journal().clear();
    on("Update Maker", [&](Probe&) {
        // The callback runs at every Update of Maker, also in the third frame below; the count
        // keeps it to a single Pup.
        if (engine().time.frameCount() != 2) return;
        GameObject& pup = engine().world.createObject("Pup");
        // The object is active, so Awake and OnEnable run inside this call, in the middle of
        // Maker's Update.
        pup.AddComponent<Probe>();
    });
    frames(1);
    // Pup is awake by the LateUpdate stage but gets no LateUpdate, because it has not started.
    EXPECT_THAT(journal(),
                ElementsAre("FixedUpdate Maker", "Update Maker", "Awake Pup", "OnEnable Pup", "LateUpdate Maker"));
    journal().clear();
    frames(1);
    // Start comes before the fixed step of the same frame, so FixedUpdate can count on it having
    // run.
    EXPECT_THAT(journal(), ElementsAre("Start Pup", "FixedUpdate Maker", "FixedUpdate Pup", "Update Maker", "Update Pup",
                                       "LateUpdate Maker", "LateUpdate Pup"));
}

TEST_F(Lifecycle, an_object_made_at_the_input_stage_starts_at_the_next_frame) {
    // A button press that spawns something arrives at the input stage of a frame.
    loadOrFail(R"({"objects": [{"name": "Menu", "components": [{"type": "Probe"}]}]})");
    frames(1);
    journal().clear();
    // The early order would put Dog ahead of Menu in each later stage of this frame, so its
    // absence there comes from not having started.
    engine().atNextFrame([&] { engine().world.createObject("Dog").AddComponent<EarlyProbe>(); });
    frames(1);
    // The waking lines stand before FixedUpdate, which shows that the input stage precedes the
    // fixed steps.
    EXPECT_THAT(journal(), ElementsAre("Awake Dog", "OnEnable Dog", "FixedUpdate Menu", "Update Menu", "LateUpdate Menu"));
    journal().clear();
    frames(1);
    EXPECT_THAT(journalOf("Start"), ElementsAre("Start Dog"));
    EXPECT_THAT(journalOf("Update"), ElementsAre("Update Dog", "Update Menu"));
}

TEST_F(Lifecycle, an_object_made_between_frames_starts_at_the_next_one) {
    loadOrFail(R"({"objects": [{"name": "Menu", "components": [{"type": "Probe"}]}]})");
    frames(1);
    // Unlike an object made within a frame, this one exists before the frame begins and so takes
    // part in it fully.
    engine().world.createObject("Dog").AddComponent<Probe>();
    journal().clear();
    frames(1);
    EXPECT_THAT(journalOf("Start"), ElementsAre("Start Dog"));
    EXPECT_THAT(journalOf("Update"), ElementsAre("Update Menu", "Update Dog"));
}

TEST_F(Lifecycle, an_object_made_in_start_waits_for_the_next_frame) {
    loadOrFail(R"({"objects": [{"name": "Maker", "components": [{"type": "Probe"}]}]})");
    // LateProbe sorts after Maker, so a pass over Start that picked up newcomers as it went would
    // still reach Pup in this frame. It must not.
    on("Start Maker", [&](Probe&) { engine().world.createObject("Pup").AddComponent<LateProbe>(); });
    frames(1);
    EXPECT_THAT(journalOf("Start"), ElementsAre("Start Maker"));
    EXPECT_THAT(journalOf("Update"), ElementsAre("Update Maker"));
    frames(1);
    // The journal was not cleared, so Maker's line from the first frame is still in front.
    EXPECT_THAT(journalOf("Start"), ElementsAre("Start Maker", "Start Pup"));
}

TEST_F(Lifecycle, an_awake_that_deactivates_another_object_keeps_it_asleep) {
    // Set before the load, because Awake runs during it. The lookup of Minion works from there, so
    // the scene's objects exist before the first Awake.
    on("Awake Boss", [&](Probe&) { object("Minion").SetActive(false); });
    loadOrFail(R"({"objects": [{"name": "Minion", "components": [{"type": "Probe"}]},
                               {"name": "Boss", "components": [{"type": "EarlyProbe"}]}]})");
    frames(1);
    // Boss wakes first by its early order, though listed second. Minion is then off before its
    // turn and never wakes.
    EXPECT_THAT(journalOf("Awake"), ElementsAre("Awake Boss"));
    EXPECT_THAT(journalOf("Start"), ElementsAre("Start Boss"));
}

// One row of the fixed step table: the steps expected are the whole number of 0.02 s steps in
// frames / 60 * timeScale. Six frames at scale 1 are 0.1 s and give 5; two frames are 0.033 s and
// give 1.
struct FixedCase {
    float timeScale;
    int frames;
    int fixedSteps;
};

// GoogleTest prints a parameter through this operator, so a failing row is named in words instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const FixedCase& c) {
    return out << c.frames << " frames at time scale " << c.timeScale;
}

// Adds the parameter to the fixture; the test below runs once for each row listed in the
// instantiation.
class FixedSteps : public Lifecycle, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, one_fixed_update_per_fifty_of_a_second_of_game_time) {
    const FixedCase& c = GetParam();
    loadOrFail(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    engine().time.setTimeScale(c.timeScale);
    frames(c.frames);
    EXPECT_EQ(journalOf("FixedUpdate").size(), static_cast<std::size_t>(c.fixedSteps));
    // Update follows frames, not game time: even at scale 0 it runs 60 times in 60 frames.
    EXPECT_EQ(journalOf("Update").size(), static_cast<std::size_t>(c.frames));
}

// Rows that end exactly on a step, such as 300 frames for 5 s and 250 steps, would show a step
// lost to rounding in the summed time.
INSTANTIATE_TEST_SUITE_P(TimeScales, FixedSteps,
                         ::testing::Values(FixedCase{1, 1, 0}, FixedCase{1, 2, 1}, FixedCase{1, 6, 5},
                                           FixedCase{1, 60, 50}, FixedCase{1, 300, 250}, FixedCase{0.5f, 60, 25},
                                           FixedCase{2, 60, 100}, FixedCase{0, 60, 0}));

TEST_F(Lifecycle, inside_fixed_update_the_frame_time_is_the_fixed_step) {
    loadOrFail(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    std::vector<double> times;
    std::vector<float> deltas;
    // The callbacks write to locals by reference, so these must live as long as frames are run.
    on("FixedUpdate A", [&](Probe&) {
        times.push_back(engine().time.time());
        deltas.push_back(engine().time.deltaTime());
    });
    float updateDelta = 0;
    on("Update A", [&](Probe&) { updateDelta = engine().time.deltaTime(); });
    frames(6);  // 0.1 s: five steps
    ASSERT_EQ(times.size(), 5u);
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Each step sees its own moment, not the frame's: the five read 0.02, 0.04, 0.06, 0.08 and
        // 0.1.
        EXPECT_DOUBLE_EQ(times[i], 0.02 * static_cast<double>(i + 1));
        EXPECT_FLOAT_EQ(deltas[i], 0.02f);
    }
    // The frame's own delta has to be back in place once the steps are done, or Update would read
    // 0.02.
    EXPECT_FLOAT_EQ(updateDelta, 1.0f / 60);
}

TEST_F(Lifecycle, application_focus_and_pause_reach_live_behaviours_only) {
    loadOrFail(R"({"objects": [{"name": "B", "components": [{"type": "Probe"}]},
                               {"name": "A", "components": [{"type": "EarlyProbe"}]},
                               {"name": "Off", "active": false, "components": [{"type": "Probe"}]},
                               {"name": "Disabled", "components": [{"type": "Probe", "enabled": false}]}]})");
    journal().clear();
    engine().applicationFocus(false);
    engine().applicationPause(true);
    // One event reaches every live behaviour before the next is sent. The order is execution
    // order, so A comes before B although B is listed first.
    EXPECT_THAT(journal(), ElementsAre("Unfocus A", "Unfocus B", "Pause A", "Pause B"));
}

TEST_F(Lifecycle, classes_without_per_frame_hooks_are_never_walked) {
    // Hooks are a property of the class, so one look at it tells whether its objects have any work
    // in a stage.
    EXPECT_FALSE(classOf<Idle>().has(kHookUpdate));
    EXPECT_FALSE(classOf<Idle>().has(kHookFixedUpdate));
    EXPECT_TRUE(classOf<Probe>().has(kHookUpdate));
    // A subclass inherits its base's hooks and operations, and keeps its own order.
    EXPECT_TRUE(classOf<LateProbe>().has(kHookLateUpdate));
    // Operations found by name include those of the base, so Ping can be called by name on a
    // LateProbe too.
    EXPECT_NE(classOf<LateProbe>().findMethod("Ping"), nullptr);
    EXPECT_EQ(classOf<LateProbe>().executionOrder, 50);
    EXPECT_TRUE(classOf<LateProbe>().isA(classOf<Probe>()));
    EXPECT_FALSE(classOf<Probe>().isA(classOf<LateProbe>()));
}

// A system that writes down each hook the frame calls on it.
template <int Id>
struct HookProbe final : EngineSystem {
    // The log is held by reference, so no hook may run once the caller's vector is gone. Id only
    // makes separate types, so that two of these systems can be installed side by side.
    HookProbe(unsigned named, std::vector<std::string>& log) : named(named), log(log) {}
    // The mask tells the engine at which stages to call this system; the hooks for other stages
    // stay uncalled even though they are overridden.
    unsigned stages() const override { return named; }
    void input() override { note("input"); }
    void fixedStep() override { note("fixedStep"); }
    void animate() override { note("animate"); }
    void render() override { note("render"); }
    void endFrame() override { note("endFrame"); }
    void note(const char* hook) { log.emplace_back(hook); }
    unsigned named;
    std::vector<std::string>& log;
};

TEST_F(Lifecycle, a_system_is_called_at_the_stages_it_names_and_by_default_at_all) {
    std::vector<std::string> named, all;
    engine().install<HookProbe<0>>(stage::kInput | stage::kRender, named);
    engine().install<HookProbe<1>>(stage::kAll, all);
    frames(3);  // three frames hold at least one physics step
    // An exact list is possible because input and render come once in each frame. Fixed steps vary
    // from frame to frame, so the other system is checked only for having seen each hook.
    EXPECT_THAT(named, ElementsAre("input", "render", "input", "render", "input", "render"));
    EXPECT_THAT(all, IsSupersetOf({"input", "fixedStep", "animate", "render", "endFrame"}));
}

// --- finding ---------------------------------------------------------------------------

class Finding : public GameTest {
protected:
    // The scene sets a trap for each lookup: the first Wolf is off, Bear is on under a parent that
    // is off, and the Probe on Cub is disabled while Cub itself is active. No frame is run, so
    // finding has to work straight after the load.
    void SetUp() override {
        GameTest::SetUp();
        loadOrFail(R"({"objects": [
            {"name": "Pack", "children": [
                {"name": "Wolf", "tag": "Wolf", "active": false, "components": [{"type": "FieldBag"}]},
                {"name": "Wolf", "tag": "Wolf", "components": [{"type": "FieldBag"}]},
                {"name": "Cub", "tag": "Wolf", "components": [{"type": "Probe", "enabled": false}]}]},
            {"name": "Sleeping", "active": false, "children": [
                {"name": "Bear", "tag": "Bear", "components": [{"type": "Probe"}]}]},
            {"name": "Dog", "tag": "Player", "components": [{"type": "Probe"}]}
        ]})");
    }
};

TEST_F(Finding, by_name_and_path_only_active_objects) {
    // The index picks among siblings of one name and counts from 0, so Wolf[1] is the second,
    // active one.
    EXPECT_EQ(GameObject::Find("Wolf"), &object("Pack/Wolf[1]"));
    EXPECT_EQ(GameObject::Find("Pack/Cub"), &object("Pack/Cub"));
    EXPECT_EQ(GameObject::Find("Pack/Wolf"), &object("Pack/Wolf[1]"));  // past the inactive namesake
    EXPECT_EQ(GameObject::Find("Dog"), &object("Dog"));
    // Bear's own flag is on; the inactive parent alone hides it, both by name and by path.
    EXPECT_EQ(GameObject::Find("Bear"), nullptr);
    EXPECT_EQ(GameObject::Find("Sleeping/Bear"), nullptr);
    EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
}

TEST_F(Finding, by_tag_only_active_objects_in_scene_order) {
    EXPECT_EQ(GameObject::FindWithTag("Wolf"), &object("Pack/Wolf[1]"));
    std::vector<GameObject*> wolves = GameObject::FindGameObjectsWithTag("Wolf");
    // Tags are matched apart from names, which is why Cub is among the wolves.
    EXPECT_THAT(wolves, ElementsAre(&object("Pack/Wolf[1]"), &object("Pack/Cub")));
    EXPECT_EQ(GameObject::FindWithTag("Bear"), nullptr);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Bear"), IsEmpty());
}

TEST_F(Finding, by_class_only_on_active_objects) {
    EXPECT_EQ(FindObjectOfType<FieldBag>(), object("Pack/Wolf[1]").GetComponent<FieldBag>());
    EXPECT_EQ(FindObjectsOfType<FieldBag>().size(), 1u);
    std::vector<Probe*> probes = FindObjectsOfType<Probe>();
    // The Probe on Cub is found although disabled: what counts is the object being active, not the
    // component being enabled.
    EXPECT_THAT(probes, ElementsAre(object("Pack/Cub").GetComponent<Probe>(), object("Dog").GetComponent<Probe>()));
    // Everything below Pack drops out of the searches at once, without a frame in between.
    object("Pack").SetActive(false);
    EXPECT_EQ(FindObjectOfType<FieldBag>(), nullptr);
    EXPECT_EQ(GameObject::Find("Cub"), nullptr);
}

TEST_F(Finding, components_by_class_on_an_object_and_its_family) {
    GameObject& pack = object("Pack");
    // GetComponent looks at the object alone; the bags sit on its children.
    EXPECT_EQ(pack.GetComponent<FieldBag>(), nullptr);
    EXPECT_EQ(pack.GetComponentInChildren<FieldBag>(), object("Pack/Wolf[1]").GetComponent<FieldBag>());
    // With true, inactive objects count as well, so the first Wolf now comes before the second.
    EXPECT_EQ(pack.GetComponentInChildren<FieldBag>(true), object("Pack/Wolf[0]").GetComponent<FieldBag>());
    EXPECT_EQ(pack.GetComponentsInChildren<FieldBag>(true).size(), 2u);
    // The search upwards begins at the object itself, so it gives Cub's own transform rather than
    // Pack's.
    EXPECT_EQ(object("Pack/Cub").GetComponentInParent<Transform>(), &object("Pack/Cub").transform());
    // Bear carries a Probe itself, but without true even the object asked is passed over while it
    // is inactive in the hierarchy.
    EXPECT_EQ(object("Sleeping/Bear").GetComponentInChildren<Probe>(), nullptr);
}

}  // namespace
}  // namespace hound::test
