// Loading scenes: what a scene file makes, templates, faulty data and its
// messages, and the scene manager's switches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/Paths.h"
#include "engine/scene/SceneManager.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Loads scenes by build index, by name, by file path and from inline JSON, and checks the objects
// made, the error text and the moment of the switch. The load helper returns an empty string on
// success and the message on failure, while requests made through the scene manager take effect as
// frames run. Tests then compare the live hierarchy, listed by paths(), and the journal that the
// probes write. Most failure tests load Kennel first, so that they can show it is still the active
// scene afterwards. Derived fixtures reuse these helpers for the table of faults and for a
// different assets folder.
class Loading : public GameTest {
protected:
    SceneManager& scenes() { return engine().system<SceneManager>(); }
    // Walks the roots of each loaded scene and everything beneath them, inactive objects included,
    // so the list shows leftovers as well as what is missing. The names are full written paths,
    // with places where siblings share a name.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (Scene* s : engine().world.loadedScenes())
            for (GameObject* r : s->roots()) forEachInHierarchy(*r, [&](GameObject& g) { out.push_back(objectPath(g)); });
        return out;
    }
};

TEST_F(Loading, the_build_list_and_layers_come_from_the_project) {
    // Stops the test unless there are two entries, since the next line indexes the list.
    ASSERT_EQ(scenes().buildList().size(), 2u);
    EXPECT_EQ(scenes().buildList()[0].name, "Meadow");
    EXPECT_EQ(engine().layers.NameToLayer("Animals"), 9);
    EXPECT_EQ(engine().layers.NameToLayer("UI"), 5);
    // Each known name sets the bit of its layer number: Dog gives bit 8 and Animals bit 9, which
    // together make 768. The unknown "Nope" adds nothing and is no error.
    EXPECT_EQ(engine().layers.GetMask({"Dog", "Animals", "Nope"}), (1u << 8) | (1u << 9));
    struct Case {
        const char* what;
        const char* scene;
        int index;
    };
    // A string of digits is taken as a build index and other text as a scene name, so "1" and
    // "Kennel" reach the same entry.
    for (const Case& c : {Case{"0", "Meadow", 0}, Case{"Kennel", "Kennel", 1}, Case{"1", "Kennel", 1}}) {
        ASSERT_EQ(load(c.what), "") << c.what;
        EXPECT_EQ(engine().world.activeScene()->name(), c.scene);
        EXPECT_EQ(engine().world.activeScene()->buildIndex(), c.index);
    }
    ASSERT_EQ(load(fixtureScene("Kennel.json")), "");
    EXPECT_EQ(engine().world.activeScene()->name(), "Kennel");
    EXPECT_EQ(engine().world.activeScene()->buildIndex(), 1) << "a file of the build list has its index";
}

TEST_F(Loading, a_scene_file_makes_its_objects_as_written) {
    loadOrFail("Meadow");
    // The order matters here: a parent comes before its children, and siblings keep their order.
    // The inactive "fade in" is made and listed like the others.
    EXPECT_THAT(paths(), ElementsAre("Main Camera", "Level", "Level/Wolf[0]", "Level/Wolf[1]", "Level/fade in", "HUD",
                                     "HUD/Play", "HUD/Locked"));
    GameObject& wolf = object("Level/Wolf[0]");
    EXPECT_EQ(wolf.tag(), "Wolf");
    EXPECT_EQ(wolf.layer(), 9);
    EXPECT_EQ(object("Level/Wolf[1]").layer(), 9);
    EXPECT_EQ(object("Main Camera").tag(), "MainCamera");
    EXPECT_EQ(object("Level").tag(), "Untagged");
    EXPECT_NEAR(wolf.transform().eulerAngles().y, 90, 1e-3);
    EXPECT_FALSE(object("Level/fade in").activeSelf());
    FieldBag& bag = component<FieldBag>("Level/Wolf[0]");
    // The first wolf refers to a sibling that comes after it, so references cannot be resolved
    // while the objects are still being made in order.
    EXPECT_EQ(bag.buddy.get(), &object("Level/Wolf[1]"));
    EXPECT_EQ(bag.probe.get(), object("Level").GetComponent<Probe>());
}

TEST_F(Loading, a_template_instance_takes_its_own_name_pose_and_overrides) {
    // The literal needs its own delimiter, because the name "Crate (2)" contains a parenthesis
    // followed by a quote, which would end a plain raw string. In the override keys, the part
    // before the colon is a path inside the instance: "." is its root and "Lid" a child of the
    // template.
    loadOrFail(R"json({"objects": [
        {"name": "Yard"},
        {"template": "templates/Crate.json", "name": "Crate (2)", "tag": "Box", "position": [3, 0, 0],
         "override": {".:Probe": {"label": "Second"}, "Lid:Probe": {"label": "Top"}, ".:FieldBag": {"buddy": "Yard"}},
         "components": [{"type": "Idle"}],
         "children": [{"name": "Sticker"}]},
        {"template": "templates/Den.json"}
    ]})json");
    // Children added by the instance come after those of the template, so Sticker follows Lid. An
    // instance that gives no name takes the one in its template, as Den does, and a template may
    // hold an instance of another, as Cub shows.
    EXPECT_THAT(paths(), ElementsAre("Yard", "Crate (2)", "Crate (2)/Lid", "Crate (2)/Sticker", "Den", "Den/Cub",
                                     "Den/Cub/Lid"));
    GameObject& crate = object("Crate (2)");
    EXPECT_EQ(crate.tag(), "Box");
    EXPECT_NEAR(crate.transform().position().x, 3, 1e-6);
    EXPECT_NEAR(crate.transform().position().y, 0, 1e-6) << "the instance's pose replaces the template's";
    EXPECT_EQ(component<Probe>("Crate (2)").label, "Second");
    EXPECT_EQ(component<Probe>("Crate (2)/Lid").label, "Top");
    EXPECT_NE(crate.GetComponent<Idle>(), nullptr);
    // Values given by the instance resolve in the scene; the template's own within the copy.
    EXPECT_EQ(component<FieldBag>("Crate (2)").buddy.get(), &object("Yard"));
    EXPECT_EQ(component<FieldBag>("Den/Cub").buddy.get(), &object("Den/Cub/Lid"));
    EXPECT_EQ(component<Probe>("Den/Cub").label, "Cub");
    // The labels in these entries are the overridden ones, so overrides are applied before Awake
    // runs. The calls follow the hierarchy, parent before child and one root after another.
    EXPECT_THAT(journalOf("Awake"), ElementsAre("Awake Second", "Awake Top", "Awake Cub", "Awake Lid"));
}

// --- faulty data ------------------------------------------------------------------------------

struct FaultCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    const char* scene;
    const char* message;  // after the file name
};

// Lets the test framework print a failing case by its name instead of by its raw bytes.
std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

// Inherits the scene helpers and takes its case from the table below, so each fault runs as a test
// of its own with a fresh fixture.
class Faults : public Loading, public ::testing::WithParamInterface<FaultCase> {};

// The first frame lets Kennel get going before the journal is cleared. What the journal holds
// after the failed load and one more frame therefore comes from the attempt itself or from the old
// scene carrying on.
TEST_P(Faults, name_the_object_component_and_field_and_leave_the_scene_in_play) {
    loadOrFail("Kennel");
    frames(1);
    journal().clear();
    std::string error = load(GetParam().scene);
    // The ".json: " in front pins the message to the place right after a file name, so an extra
    // prefix before the object's name would fail the test. The file itself is left open, because a
    // fault inside a template is reported under the template's file.
    EXPECT_THAT(error, HasSubstr(std::string(".json: ") + GetParam().message));
    EXPECT_EQ(scenes().lastFailure().message(), error);
    // Nothing of the faulty scene: no object, no Awake, and the kennel goes on.
    EXPECT_EQ(engine().world.activeScene()->name(), "Kennel");
    EXPECT_THAT(paths(), ElementsAre("Kennel", "Crate", "Crate/Lid"));
    frames(1);
    // One entry for each probe, for the single frame run since the journal was cleared: the old
    // scene neither stopped nor updated twice.
    EXPECT_THAT(journalOf("Update"), ElementsAre("Update Kennel", "Update Crate", "Update Lid"));
}

// A message narrows from object path to component, field and list index, counted from 0, so the
// bad "two" in [1, "two"] is "scores"[1]. The same mistake can have several messages: a component
// reference fails differently when the object is missing, when it lacks the component and when the
// named component is of another class. Layer 32 is the first number past the range 0 to 31. A
// template that contains itself is caught at its first repetition, hence the path "Loop/Loop". The
// function at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    SceneData, Faults,
    ::testing::Values(
        FaultCase{"unknown_component", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Wagger"}]}]}]})",
                  R"(object "A/B": unknown component "Wagger")"},
        FaultCase{"transform_component", R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})",
                  R"(object "A": component "Transform" cannot be added)"},
        FaultCase{"unknown_field", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "sped": 1}]}]})",
                  R"(object "A" component "FieldBag": unknown field "sped")"},
        FaultCase{"unknown_record_field", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "range": {"mid": 1}}]}]})",
                  R"(object "A" component "FieldBag" field "range": unknown field "mid")"},
        FaultCase{"unknown_object_key", R"({"objects": [{"name": "A", "colour": "red"}]})",
                  R"(object "A": unknown key "colour")"},
        FaultCase{"unknown_scene_key", R"({"objects": [], "lights": []})", R"(unknown key "lights")"},
        FaultCase{"no_name", R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})",
                  R"(an object under "A" has no "name")"},
        FaultCase{"int_for_string", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "title": 5}]}]})",
                  R"(object "A" component "FieldBag" field "title": expected a string, got an integer)"},
        FaultCase{"float_for_int", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "count": 1.5}]}]})",
                  R"(object "A" component "FieldBag" field "count": expected an integer, got a number)"},
        FaultCase{"string_for_bool", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "flag": "yes"}]}]})",
                  R"(object "A" component "FieldBag" field "flag": expected true or false, got a string)"},
        FaultCase{"short_vector", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "target": [1, 2]}]}]})",
                  R"(object "A" component "FieldBag" field "target": expected [x, y, z], got an array)"},
        FaultCase{"bad_position", R"({"objects": [{"name": "A", "position": [1, "2", 3]}]})",
                  R"(object "A": position: expected [x, y, z])"},
        FaultCase{"unknown_enum", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "mood": "Happy"}]}]})",
                  R"(object "A" component "FieldBag" field "mood": unknown value "Happy" (one of: Calm, Angry, Sleepy))"},
        FaultCase{"bad_list_element", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "scores": [1, "two"]}]}]})",
                  R"(object "A" component "FieldBag" field "scores"[1]: expected an integer, got a string)"},
        FaultCase{"enabled_not_bool", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": 1}]}]})",
                  R"(object "A" component "Probe": enabled: expected true or false)"},
        FaultCase{"unknown_layer", R"({"objects": [{"name": "A", "layer": "Cats"}]})", R"(object "A": unknown layer "Cats")"},
        FaultCase{"layer_out_of_range", R"({"objects": [{"name": "A", "layer": 32}]})", R"(object "A": layer: expected a layer name or a whole number from 0 to 31, got 32)"},
        FaultCase{"dangling_object", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "buddy": "B/C"}]}, {"name": "B"}]})",
                  R"(object "A" component "FieldBag" field "buddy": dangling reference "B/C" (no such object))"},
        FaultCase{"dangling_component", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "probe": "B:Probe"}]}, {"name": "B"}]})",
                  R"(object "A" component "FieldBag" field "probe": dangling reference "B:Probe" (the object has no Probe))"},
        FaultCase{"dangling_path_of_component", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "probe": "HUD/Bar:Probe"}]}]})",
                  R"(object "A" component "FieldBag" field "probe": dangling reference "HUD/Bar:Probe" (no object "HUD/Bar"))"},
        FaultCase{"wrong_kind_of_component", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "probe": "A:FieldBag"}]}]})",
                  R"(object "A" component "FieldBag" field "probe": "A:FieldBag" is not a Probe)"},
        FaultCase{"object_for_component", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "probe": "A"}]}]})",
                  R"(object "A" component "FieldBag" field "probe": "A" is not a component reference (PATH:Probe))"},
        FaultCase{"dangling_in_list", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "waypoints": ["A", "Z"]}]}]})",
                  R"(object "A" component "FieldBag" field "waypoints"[1]: dangling reference "Z" (no such object))"},
        FaultCase{"unknown_operation", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "FieldBag", "onClick": [{"target": "A:Probe", "method": "Fly"}]}]}]})",
                  R"(object "A" component "FieldBag" field "onClick"[0]: Probe has no operation "Fly")"},
        FaultCase{"missing_argument", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "FieldBag", "onClick": [{"target": "A:Probe", "method": "Count"}]}]}]})",
                  R"(object "A" component "FieldBag" field "onClick"[0]: operation "Count" takes 1 argument(s))"},
        FaultCase{"wrong_argument", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "FieldBag", "onClick": [{"target": "A:Probe", "method": "Count", "arg": "x"}]}]}]})",
                  R"(object "A" component "FieldBag" field "onClick"[0]: argument of "Count": expected an integer, got a string)"},
        FaultCase{"dangling_callback", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "onClick": [{"target": "B:Probe", "method": "Ping"}]}]}]})",
                  R"(object "A" component "FieldBag" field "onClick"[0]: dangling reference "B:Probe" (no such component))"},
        FaultCase{"missing_template", R"({"objects": [{"name": "Pack", "children": [{"name": "Wolf", "template": "templates/NoWolf.json"}]}]})",
                  R"(object "Pack/Wolf": missing template "templates/NoWolf.json")"},
        FaultCase{"missing_template_field", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "prefab": "templates/NoWolf.json"}]}]})",
                  R"(object "A" component "FieldBag" field "prefab": missing template "templates/NoWolf.json")"},
        FaultCase{"template_outside_assets", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "prefab": "../project.json"}]}]})",
                  R"(object "A" component "FieldBag" field "prefab": template "../project.json": paths stay inside the assets folder)"},
        FaultCase{"faulty_template_in_a_field", R"({"objects": [{"name": "A", "components": [{"type": "FieldBag", "prefab": "templates/Faulty.json"}]}]})",
                  R"(object "Faulty" component "FieldBag": unknown field "sped")"},
        FaultCase{"template_containing_itself", R"({"objects": [{"template": "templates/Loop.json"}]})",
                  R"j(object "Loop/Loop": template "templates/Loop.json" contains itself)j"},
        FaultCase{"override_of_nothing", R"({"objects": [{"template": "templates/Crate.json", "override": {"Handle:Probe": {"label": "x"}}}]})",
                  R"(object "Crate": override "Handle:Probe": no such object in the template)"},
        FaultCase{"override_outside_an_instance", R"({"objects": [{"name": "A", "children": [{"name": "B", "override": {}}]}]})",
                  R"(object "A/B": "override" belongs to a template instance)"},
        FaultCase{"override_of_unknown_field", R"({"objects": [{"template": "templates/Crate.json", "override": {".:Probe": {"lable": "x"}}}]})",
                  R"(object "Crate" override ".:Probe": unknown field "lable")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, malformed_json_is_reported_at_its_line_and_column) {
    std::string error = load(fixtureScene("Malformed.json"));
    // A comma is missing before "tag"; the parser stops at the end of that string.
    EXPECT_EQ(error, "scenes/Malformed.json:5:10: syntax error while parsing object - unexpected string literal; "
                     "expected '}'");
    // Nothing was loaded before the attempt, so a failed first load leaves no active scene at all.
    EXPECT_EQ(engine().world.activeScene(), nullptr);
}

TEST_F(Loading, an_error_in_a_template_names_the_template_file) {
    // The scene text itself is valid; the fault lies in the file it refers to. The message has to
    // start with that file, with no mention of the scene in front of it.
    std::string error = load(R"({"objects": [{"template": "templates/Faulty.json"}]})");
    EXPECT_THAT(error, StartsWith("templates/Faulty.json: object \"Faulty\" component \"FieldBag\": unknown field"));
}

TEST_F(Loading, a_template_named_only_in_a_field_is_checked_once_and_can_be_copied) {
    loadOrFail("Meadow");
    // The flag sits on the template that the asset store hands out, so the check made while Meadow
    // loaded can be seen here without building an instance.
    const Template& crate = assets().load<Template>("templates/Crate.json");
    EXPECT_TRUE(crate.validated);
    // Checking builds a copy, but nothing of it goes live.
    EXPECT_THAT(journalOf("Awake Crate"), IsEmpty());
    EXPECT_EQ(GameObject::Find("Crate"), nullptr);
    // Spawning makes the first live copy, which shows that the check left the template fit for
    // use.
    component<Spawner>("Level").Spawn();
    EXPECT_NE(GameObject::Find("Crate"), nullptr);
}

TEST_F(Loading, unknown_scenes_are_refused) {
    loadOrFail("Kennel");
    // These cover an index past the two-entry build list, a negative index, a name not in the
    // list, a path with the wrong extension and a path to a file that does not exist. Kennel is
    // checked after each one, so no refusal may disturb the scene for the next.
    for (const char* what : {"7", "-1", "Nowhere", "scenes/Kennel.txt", "/no/such/scene.json"}) {
        std::string error = load(what);
        EXPECT_THAT(error, HasSubstr("unknown scene")) << what;
        EXPECT_EQ(engine().world.activeScene()->name(), "Kennel");
    }
}

// --- switching ---------------------------------------------------------------------------------

TEST_F(Loading, load_scene_switches_at_the_end_of_the_frame) {
    loadOrFail("Kennel");
    frames(1);
    journal().clear();
    // The request comes from inside an Update call, while objects of the old scene are still being
    // visited. Switching on the spot would destroy them in the middle of that frame.
    on("Update Kennel", [&](Probe&) { scenes().LoadScene("Meadow"); });
    frames(1);
    EXPECT_EQ(engine().world.activeScene()->name(), "Meadow");
    // The old scene's last frame ran to its end; the new one woke after it.
    EXPECT_THAT(journal(), testing::IsSupersetOf({"LateUpdate Kennel", "OnDestroy Kennel", "Awake Level"}));
    // Gives the position of an entry's first occurrence, so that two entries can be compared in
    // time. An entry that is absent gets the journal's size, which is later than any real
    // position. The superset check above ignores order, which is why these comparisons are needed.
    auto at = [&](const std::string& e) { return std::find(journal().begin(), journal().end(), e) - journal().begin(); };
    EXPECT_LT(at("LateUpdate Lid"), at("OnDisable Kennel"));
    EXPECT_LT(at("OnDestroy Lid"), at("Awake Level"));
    // The new objects wake in the frame of the switch but do not start in it; their Start calls
    // come with the next frame.
    EXPECT_THAT(journalOf("Start"), IsEmpty());
    frames(1);
    EXPECT_THAT(journalOf("Start"), ElementsAre("Start Level", "Start Spawner"));
}

TEST_F(Loading, load_scene_async_moves_its_progress_a_quarter_a_frame_and_switches_on_the_fourth) {
    loadOrFail("Kennel");
    // The caller shares ownership of the operation, so it can still be read after the switch has
    // finished.
    std::shared_ptr<const AsyncOperation> op = scenes().LoadSceneAsync("Meadow");
    std::vector<float> progress;
    std::vector<std::string> scene;
    // Runs one frame more than the load needs. With a quarter gained each frame, progress reaches
    // 1 on the fourth, the same frame in which the active scene changes, and the fifth shows that
    // both then stay put.
    for (int i = 0; i < 5; ++i) {
        frames(1);
        progress.push_back(op->progress);
        scene.push_back(engine().world.activeScene()->name());
    }
    EXPECT_THAT(progress, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f, 1.0f));
    EXPECT_THAT(scene, ElementsAre("Kennel", "Kennel", "Kennel", "Meadow", "Meadow"));
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
}

TEST_F(Loading, a_failed_background_load_reports_and_keeps_the_scene) {
    loadOrFail("Kennel");
    std::shared_ptr<const AsyncOperation> op = scenes().LoadSceneAsync(fixtureScene("Malformed.json"));
    // A file that cannot be parsed ends the operation on its first frame instead of using up all
    // four. It counts as done as well as failed, so code that waits on isDone alone does not wait
    // forever.
    frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_THAT(scenes().lastFailure().message(), StartsWith("scenes/Malformed.json:5:10: syntax error"));
    EXPECT_EQ(engine().world.activeScene()->name(), "Kennel");
    EXPECT_THAT(engine().log.lines().back(), StartsWith("scene load failed: scenes/Malformed.json"));
    // An unknown name is refused within the call itself: the operation comes back already failed,
    // with no frame run in between, and its message replaces the earlier one in lastFailure.
    std::shared_ptr<const AsyncOperation> unknown = scenes().LoadSceneAsync("Atlantis");
    EXPECT_TRUE(unknown->failed);
    EXPECT_THAT(scenes().lastFailure().message(), HasSubstr("unknown scene \"Atlantis\""));
}

TEST_F(Loading, a_newer_request_replaces_one_in_progress) {
    loadOrFail("Kennel");
    std::shared_ptr<const AsyncOperation> first = scenes().LoadSceneAsync("Meadow");
    frames(1);
    // The background load of Meadow has had one of its four frames when this request arrives. The
    // later request wins, although the other began first.
    scenes().LoadScene(fixtureScene("Kennel.json"));
    frames(1);
    EXPECT_EQ(engine().world.activeScene()->name(), "Kennel");
    EXPECT_EQ(GameObject::Find("Level"), nullptr);
    // The dropped load needed three more frames, so four are enough for it to show up if it were
    // still running.
    frames(4);
    EXPECT_EQ(engine().world.activeScene()->name(), "Kennel");
}

// A build list that names a scene file nobody has written.
class UnwrittenScene : public Loading {
protected:
    // Starts from the inherited options and changes the assets folder alone, so the rest of the
    // set-up matches the other loading tests.
    RunOptions options() override {
        RunOptions o = Loading::options();
        o.assetsRoot = fixturesDir() / "broken-build-list";
        return o;
    }
};

// A name in the build list is a known scene, so a missing file gives a read error and not "unknown
// scene". The loads that follow show that the failure leaves nothing behind. Field opened by its
// full path still gets its build index, 0, while a scene given as inline text belongs to no entry
// and gets -1.
TEST_F(UnwrittenScene, is_an_error_of_its_own_and_spoils_no_other_load) {
    EXPECT_THAT(load("Unwritten"), HasSubstr("scenes/Unwritten.json: cannot read the file"));
    EXPECT_EQ(load("Field"), "");
    EXPECT_EQ(load((fixturesDir() / "broken-build-list/scenes/Field.json").string()), "");
    EXPECT_EQ(engine().world.activeScene()->buildIndex(), 0);
    EXPECT_EQ(load(R"({"objects": [{"name": "Elsewhere"}]})"), "");
    EXPECT_EQ(engine().world.activeScene()->buildIndex(), -1);
}

}  // namespace
}  // namespace hound::test
