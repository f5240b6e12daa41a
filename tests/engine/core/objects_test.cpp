// Objects coming and going: Instantiate, Destroy with and without a delay,
// references to what is gone, objects kept across loads, class-wide fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/scene/Statics.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests built on this fixture load a scene from inline JSON or by name, step it with frames(),
// and read the journal, where probes leave lines such as "Update Wolf", to see which callbacks ran
// and in what order. Ref handles taken beforehand show afterwards whether an object is still
// alive. Where an exact list is checked, the journal is often cleared first, so that lines from
// loading don't count.
class Objects : public GameTest {};

// The call to Destroy comes from inside a callback, in the middle of a frame. Hunter's EarlyProbe
// updates before the wolf although Hunter stands later in the scene, so the wolf's own Update and
// LateUpdate still lie ahead when it is marked.
TEST_F(Objects, destruction_waits_for_the_end_of_the_frame_and_takes_the_children) {
    loadOrFail(R"({"objects": [{"name": "Wolf", "components": [{"type": "Probe"}],
                                "children": [{"name": "Tail", "components": [{"type": "Probe"}]}]},
                               {"name": "Hunter", "components": [{"type": "EarlyProbe"}]}]})");
    frames(1);
    // One handle each to the object, to a component of its child and to the child's transform,
    // since all three kinds must go null when the parent dies.
    Ref<GameObject> wolf(&object("Wolf"));
    Ref<Probe> tail(object("Wolf/Tail").GetComponent<Probe>());
    Ref<Transform> tailTransform(&object("Wolf/Tail").transform());
    // The hook must be in place before the second frame runs, as that is the frame in which the
    // wolf is destroyed.
    on("Update Hunter", [&](Probe&) { Destroy(wolf.get()); });
    journal().clear();
    frames(1);
    // Still updated in the frame of the call; gone at its end, parent and child alike.
    EXPECT_THAT(journal(), ElementsAre("FixedUpdate Hunter", "FixedUpdate Wolf", "FixedUpdate Tail", "Update Hunter",
                                       "Update Wolf", "Update Tail", "LateUpdate Hunter",
                                       "LateUpdate Wolf", "LateUpdate Tail", "OnDisable Wolf", "OnDisable Tail",
                                       "OnDestroy Wolf", "OnDestroy Tail"));
    EXPECT_FALSE(wolf);
    EXPECT_FALSE(tail);
    EXPECT_FALSE(tailTransform);
    // Comparing with nullptr takes a different operator from the bool test above, and both must
    // call a dead reference null.
    EXPECT_TRUE(wolf == nullptr);
    EXPECT_EQ(engine().world.activeScene()->roots().size(), 1u);
}

// The frame of death is delay / timeScale * 60: 1 s at scale 0.5 takes 2 real seconds, so 120
// frames, and 2 s at scale 2 takes 60. A delay of 0 still gives 1, because destruction waits for
// the end of the frame.
struct DelayCase {
    float delay;       // game seconds
    float timeScale;
    int frameOfDeath;  // 1/60 s frames, counted from the call
};

// gtest prints a parameter through this operator, which it finds because it stands in the same
// namespace as DelayCase.
std::ostream& operator<<(std::ostream& out, const DelayCase& c) {
    return out << "delay " << c.delay << " s at time scale " << c.timeScale;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one that comes with Objects.
class DelayedDestroy : public Objects, public ::testing::WithParamInterface<DelayCase> {};

// Pins the death to one frame from both sides: alive after frameOfDeath - 1 frames, gone after one
// more. With a delay of 0 the first step is frames(0), so the check comes straight after the call.
TEST_P(DelayedDestroy, falls_due_on_the_first_frame_at_which_the_delay_has_passed) {
    const DelayCase& c = GetParam();
    loadOrFail(R"({"objects": [{"name": "Bone", "components": [{"type": "Probe"}]}]})");
    // Set before the first frame, so that the whole delay runs at this scale.
    engine().time.setTimeScale(c.timeScale);
    frames(1);
    Ref<GameObject> bone(&object("Bone"));
    Destroy(bone.get(), c.delay);
    std::uint64_t called = engine().time.frameCount();
    frames(c.frameOfDeath - 1);
    EXPECT_TRUE(bone) << "still there " << c.frameOfDeath - 1 << " frames after the call";
    frames(1);
    EXPECT_FALSE(bone) << "gone at the end of frame " << called + static_cast<std::uint64_t>(c.frameOfDeath);
}

// 0.1 s has no exact float value, so the case of 6 frames also fails if the summed frame times
// fall just short of the delay and push the death to frame 7.
INSTANTIATE_TEST_SUITE_P(Delays, DelayedDestroy,
                         ::testing::Values(DelayCase{0, 1, 1}, DelayCase{1, 1, 60}, DelayCase{0.5f, 1, 30},
                                           DelayCase{0.1f, 1, 6}, DelayCase{1, 0.5f, 120}, DelayCase{2, 2, 60}));

// A delay counts game seconds, not frames or real time. The 120 frames at scale 0 would be 2 s at
// scale 1, four times the delay, yet they use up none of it; the 30 frames afterwards use up all
// of it.
TEST_F(Objects, a_delayed_destroy_stands_still_while_game_time_does) {
    loadOrFail(R"({"objects": [{"name": "Bone"}]})");
    Ref<GameObject> bone(&object("Bone"));
    Destroy(bone.get(), 0.5f);
    engine().time.setTimeScale(0);
    frames(120);
    EXPECT_TRUE(bone);
    engine().time.setTimeScale(1);
    frames(30);
    EXPECT_FALSE(bone);
}

TEST_F(Objects, destroying_a_component_leaves_its_object) {
    loadOrFail(R"({"objects": [{"name": "Dog", "components": [{"type": "Probe"}, {"type": "FieldBag"}]}]})");
    frames(1);
    Ref<Probe> probe(object("Dog").GetComponent<Probe>());
    Destroy(probe.get());
    frames(1);
    EXPECT_FALSE(probe);
    // The filter keeps OnEnable, OnDisable and OnDestroy and leaves out the Awake, Start and
    // update lines. A component destroyed alone gets OnDisable before OnDestroy, just as one that
    // goes with its object.
    EXPECT_THAT(journalOf("On"), ElementsAre("OnEnable Dog", "OnDisable Dog", "OnDestroy Dog"));
    // A count of 1 is the FieldBag alone, so the transform is not listed among the components.
    ASSERT_EQ(object("Dog").components().size(), 1u);
    EXPECT_NE(object("Dog").GetComponent<FieldBag>(), nullptr);
    journal().clear();
    // Another frame shows that the destroyed probe is called no more; the FieldBag that is left
    // writes nothing to the journal.
    frames(1);
    EXPECT_THAT(journal(), IsEmpty());
}

// An inactive object never gets Awake, so it gets neither OnDisable nor OnDestroy. The journal is
// not cleared here, which makes the empty list cover the loading as well as the destruction.
TEST_F(Objects, an_unwoken_object_is_destroyed_without_on_destroy) {
    loadOrFail(R"({"objects": [{"name": "Sleeper", "active": false, "components": [{"type": "Probe"}]}]})");
    Ref<GameObject> sleeper(&object("Sleeper"));
    Destroy(sleeper.get());
    frames(1);
    EXPECT_FALSE(sleeper);
    EXPECT_THAT(journal(), IsEmpty());
}

TEST_F(Objects, references_die_with_their_scene_and_kept_objects_live_on) {
    loadOrFail(R"({"objects": [{"name": "Dog", "components": [{"type": "Probe"}]},
                               {"name": "Music", "components": [{"type": "Probe"}],
                                "children": [{"name": "Speaker"}]}]})");
    frames(1);
    Ref<GameObject> dog(&object("Dog"));
    Ref<Probe> music(object("Music").GetComponent<Probe>());
    Ref<GameObject> speaker(&object("Music/Speaker"));
    // Only the parent is marked, but the child Speaker must be kept along with it.
    DontDestroyOnLoad(object("Music"));
    journal().clear();
    loadOrFail("Kennel");
    // No frame is stepped after the load: the old scene's objects must be gone by the time
    // loadOrFail returns.
    EXPECT_FALSE(dog);
    EXPECT_TRUE(music);
    EXPECT_TRUE(speaker);
    // Both the probe's object and the speaker survived, and they still form one tree with Music at
    // its top.
    EXPECT_EQ(&music->gameObject().transform(), &speaker->transform().root());
    EXPECT_THAT(journalOf("OnDestroy"), ElementsAre("OnDestroy Dog"));
    EXPECT_EQ(GameObject::Find("Music"), &music->gameObject());
    journal().clear();
    frames(1);
    // The kept object was made first, so it runs first.
    EXPECT_THAT(journalOf("Update"), ElementsAre("Update Music", "Update Kennel", "Update Crate", "Update Lid"));
}

// A handle must tell its own object from a later one in the same slot, so a dead reference stays
// null instead of coming back to life with a stranger behind it.
TEST_F(Objects, a_stale_reference_never_reaches_the_object_that_took_its_slot) {
    loadOrFail(R"({"objects": [{"name": "Old"}]})");
    Ref<GameObject> old(&object("Old"));
    Destroy(old.get());
    frames(1);
    // Whatever is made next may reuse the freed slot of the handle table.
    std::vector<Ref<GameObject>> fresh;
    // Eight objects give a freed slot several chances to be taken again. The checks hold whether
    // or not that happens.
    for (int i = 0; i < 8; ++i) fresh.emplace_back(&engine().world.createObject("New"));
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    for (auto& f : fresh) EXPECT_FALSE(f == old);
}

// Awake and OnEnable run inside Instantiate, before it returns, while Start waits for the next
// frame. A caller can therefore set up the copy before its Start runs.
TEST_F(Objects, instantiate_copies_a_template_that_wakes_at_once_and_starts_next_frame) {
    loadOrFail(R"({"objects": [{"name": "Yard", "components": [{"type": "Spawner", "prefab": "templates/Crate.json"}]}]})");
    frames(1);
    journal().clear();
    const Template& crate = assets().load<Template>("templates/Crate.json");
    GameObject& copy = Instantiate(crate, Vec3(5, 0, 2), eulerToQuat(Vec3(0, 90, 0)));
    // Each object gets both calls before the next one gets any, parent first: not every Awake and
    // then every OnEnable.
    EXPECT_THAT(journal(), ElementsAre("Awake Crate", "OnEnable Crate", "Awake Lid", "OnEnable Lid"));
    EXPECT_EQ(copy.name(), "Crate");
    EXPECT_EQ(copy.tag(), "Crate");
    EXPECT_EQ(copy.scene(), engine().world.activeScene());
    EXPECT_NEAR(copy.transform().position().x, 5, 1e-5);
    EXPECT_NEAR(copy.transform().eulerAngles().y, 90, 1e-3);
    // The lid sits a metre above the crate's own origin, turned with it.
    Vec3 lid = copy.transform().GetChild(0)->position();
    // The lid's offset runs along Y, so the 90 degree yaw leaves it over the crate at x = 5.
    EXPECT_NEAR(lid.x, 5, 1e-5);
    EXPECT_NEAR(lid.y, 1, 1e-5);
    // References inside the template lead into the copy, not into the template's first copy.
    FieldBag* bag = copy.GetComponent<FieldBag>();
    EXPECT_EQ(bag->buddy.get(), &copy.transform().GetChild(0)->gameObject());
    EXPECT_EQ(bag->probe.get(), copy.GetComponent<Probe>());
    journal().clear();
    frames(1);
    EXPECT_THAT(journalOf("Start"), ElementsAre("Start Crate", "Start Lid"));
}

// The overload that takes a parent keeps the template's own pose as the local pose. Its height of
// 0.5 stays 0.5 in the world because the truck stands at y = 0, and x becomes the truck's 10.
TEST_F(Objects, instantiate_under_a_parent_keeps_the_template_pose_relative_to_it) {
    loadOrFail(R"({"objects": [{"name": "Truck", "position": [10, 0, 0], "rotation": [0, 90, 0],
                                "components": [{"type": "Spawner", "prefab": "templates/Crate.json"}]}]})");
    const Template& crate = assets().load<Template>("templates/Crate.json");
    GameObject& copy = Instantiate(crate, &object("Truck").transform());
    EXPECT_EQ(copy.transform().parent(), &object("Truck").transform());
    EXPECT_NEAR(copy.transform().localPosition().y, 0.5, 1e-6);
    EXPECT_NEAR(copy.transform().position().x, 10, 1e-5);
    EXPECT_NEAR(copy.transform().position().y, 0.5, 1e-5);
    // The one child is the lid, copied along with the crate.
    EXPECT_EQ(copy.transform().childCount(), 1);
}

// The hook fires while the load tears down the wolf's scene, so the new object is made halfway
// through the teardown. It must go with the old scene and not slip into the new one.
TEST_F(Objects, objects_made_while_a_scene_goes_go_with_it) {
    // Remains left behind on the way out, as a dying animal might leave them.
    on("OnDestroy Wolf", [&](Probe&) { engine().world.createObject("Remains").AddComponent<Probe>(); });
    loadOrFail(R"({"objects": [{"name": "Wolf", "components": [{"type": "Probe"}]}]})");
    frames(1);
    loadOrFail("Kennel");
    EXPECT_EQ(GameObject::Find("Remains"), nullptr);
    frames(2);
    EXPECT_THAT(journalOf("Update Remains"), IsEmpty());
    // A probe that leaked from the old scene would raise this count even if it never updated.
    EXPECT_EQ(engine().world.behaviourCount(), 4u) << "the kennel's own";
}

// A child added from its parent's OnDestroy comes after the destruction has begun, and must still
// be caught by it.
TEST_F(Objects, objects_made_under_an_object_as_it_is_destroyed_go_with_it) {
    on("OnDestroy Wolf", [&](Probe& wolf) {
        engine().world.createObject("Pup", &wolf.transform()).AddComponent<Probe>();
    });
    loadOrFail(R"({"objects": [{"name": "Wolf", "components": [{"type": "Probe"}]}, {"name": "Dog"}]})");
    frames(1);
    Destroy(&object("Wolf"));
    // The first frame ends with the wolf's destruction; the second would update the pup if it had
    // been left behind.
    frames(2);
    EXPECT_EQ(GameObject::Find("Pup"), nullptr);
    EXPECT_THAT(journalOf("Update Pup"), IsEmpty());
    // Dog has no components, so any behaviour still counted would be the pup's or the wolf's.
    EXPECT_EQ(engine().world.behaviourCount(), 0u);
}

TEST_F(Objects, an_object_kept_across_loads_survives_the_end_of_the_run) {
    // The body runs in a child process, so a crash while the run ends is reported as a failed
    // check and doesn't take the test program down. Exit code 0 is reached only if restart()
    // returns with the kept object still around.
    EXPECT_EXIT(
        {
            loadOrFail(R"({"objects": [{"name": "Music", "components": [{"type": "Probe"}],
                                        "children": [{"name": "Speaker"}]}]})");
            DontDestroyOnLoad(object("Music"));
            frames(1);
            restart();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- class-wide fields ------------------------------------------------------------------

class ClassWide : public GameTest {};

TEST_F(ClassWide, are_dumped_by_class_and_set_by_name) {
    Tally::Hits = 3;
    Tally::Speed = 0.1f;
    nlohmann::json dump = Statics::dump();
    EXPECT_EQ(dump["Tally"]["Hits"], 3);
    // Compared as text on purpose: 0.1f widened to a double would print as 0.10000000149011612, so
    // the dump has to write the short form.
    EXPECT_EQ(dump["Tally"]["Speed"].dump(), "0.1");
    // A reference that leads nowhere is dumped as null, and the field is still listed.
    EXPECT_EQ(dump["Tally"]["instance"], nullptr);
    // A class without class-wide fields gets no entry at all.
    EXPECT_FALSE(dump.contains("Probe"));

    loadOrFail(R"({"objects": [{"name": "Boss"}]})");
    // A reference field is set by the object's name, which must resolve at the time of the call,
    // so the scene is loaded first.
    Status set = Statics::set("Tally.instance", "Boss");
    EXPECT_TRUE(set) << set.message();
    EXPECT_EQ(Tally::instance.get(), &object("Boss"));
    set = Statics::set("Tally.LevelClear", true);
    EXPECT_TRUE(set) << set.message();
    EXPECT_TRUE(Tally::LevelClear);
    // An object kept across loads can be named too.
    engine().world.createObject("Music");
    DontDestroyOnLoad(*GameObject::Find("Music"));
    set = Statics::set("Tally.instance", "Music");
    EXPECT_TRUE(set) << set.message();
    EXPECT_EQ(Tally::instance.get(), GameObject::Find("Music"));
}

// Missing is for a well-formed address that names no known class or field; Invalid is for a
// malformed address, a value of the wrong type or a name that finds no object.
TEST_F(ClassWide, refuse_what_does_not_fit) {
    struct Case {
        const char* address;
        nlohmann::json value;
        StatusCode code;
        const char* error;
    };
    const Case cases[] = {
        {"Tally.Misses", 1, StatusCode::Missing, "unknown class-wide field \"Tally.Misses\""},
        {"Probe.Hits", 1, StatusCode::Missing, "no class-wide fields of \"Probe\""},
        {"Nobody.Hits", 1, StatusCode::Missing, "no class-wide fields of \"Nobody\""},
        {"TallyHits", 1, StatusCode::Invalid, "expected Class.field"},
        {"Tally.Hits", "many", StatusCode::Invalid, "expected an integer, got a string"},
        {"Tally.instance", "Nowhere", StatusCode::Invalid, "dangling reference \"Nowhere\""},
    };
    for (const Case& c : cases) {
        Status set = Statics::set(c.address, c.value);
        EXPECT_EQ(set.code(), c.code) << c.address;
        // Matched as a part of the message, so the text may carry more context around it.
        EXPECT_THAT(set.message(), ::testing::HasSubstr(c.error)) << c.address;
    }
    // The refused "many" must leave the field at its launch value, not half written.
    EXPECT_EQ(Tally::Hits, 0);
}

// Class-wide fields outlive a run, so a restart has to put them back. Each field is first set to
// something other than its launch value, or the checks would prove nothing.
TEST_F(ClassWide, every_run_starts_from_the_launch_values) {
    loadOrFail(R"({"objects": [{"name": "Boss"}]})");
    Tally::Hits = 7;
    Tally::Speed = 9;
    Tally::LevelClear = true;
    Tally::instance = &object("Boss");
    restart();
    EXPECT_EQ(Tally::Hits, 0);
    EXPECT_FLOAT_EQ(Tally::Speed, 0.3f);
    EXPECT_FALSE(Tally::LevelClear);
    // The old run's reference must not lead to whatever the new run puts in its slot.
    loadOrFail(R"({"objects": [{"name": "Other"}]})");
    // Checked only after a new object has been made, since a handle merely left over from the old
    // run could then resolve to "Other".
    EXPECT_FALSE(Tally::instance);
}

}  // namespace
}  // namespace hound::test
