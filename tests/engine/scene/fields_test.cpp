// Scene fields: every kind read from scene data and written back as the dump
// shows it, and the number format of the dump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/BuildContext.h"
#include "engine/scene/Paths.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// Builds small scenes from inline JSON and checks how field values, numbers and paths turn into
// objects in memory and back into text. The field tests load a FieldBag, look at its members, then
// pass it to writeFields and compare the result with expected JSON. The path tests share one
// hierarchy, made anew in SetUp, and turn strings into objects or components and those back into
// their full written form. The number test works on floatJson alone and needs no scene.
class Fields : public GameTest {};

// The output is not a literal copy of the input: tint gains its alpha of 1, range and the second
// band gain the members left out, and the callback's target gains a place.
TEST_F(Fields, every_kind_reads_from_scene_data_and_writes_back_the_same) {
    loadOrFail(R"({"objects": [
        {"name": "Pack", "children": [{"name": "Wolf"}, {"name": "Wolf", "components": [{"type": "Probe"}, {"type": "Probe"}]}]},
        {"name": "Dog", "components": [{"type": "FieldBag",
            "flag": true, "count": -3, "speed": 0.3, "title": "Rex", "offset": [1, 2.5], "target": [0.1, 0, -7],
            "tint": [1, 0.5, 0], "mood": "Angry", "buddy": "Pack/Wolf[1]", "probe": "Pack/Wolf[1]:Probe[1]",
            "prefab": "templates/Crate.json", "scores": [3, 1, 2], "waypoints": ["Pack", "Pack/Wolf[0]", null],
            "range": {"min": 2}, "bands": [{"min": 1, "max": 2}, {}],
            "onClick": [{"target": "Pack/Wolf[1]:Probe", "method": "Count", "arg": 4}]}]}
    ]})");
    FieldBag& bag = component<FieldBag>("Dog");
    EXPECT_TRUE(bag.flag);
    EXPECT_EQ(bag.count, -3);
    EXPECT_EQ(bag.speed, 0.3f);
    EXPECT_EQ(bag.title, "Rex");
    EXPECT_EQ(bag.offset, Vec2(1, 2.5f));
    EXPECT_EQ(bag.target, Vec3(0.1f, 0, -7));
    EXPECT_EQ(bag.tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(bag.mood, Mood::Angry);
    EXPECT_EQ(bag.buddy.get(), &object("Pack/Wolf[1]"));
    // The second Wolf carries two Probes, so only a pointer comparison shows that Probe[1] picked
    // the later one.
    EXPECT_EQ(bag.probe.get(), object("Pack/Wolf[1]").GetComponents<Probe>()[1]);
    ASSERT_TRUE(bag.prefab);
    EXPECT_EQ(bag.prefab.path, "templates/Crate.json");
    EXPECT_THAT(bag.scores, ElementsAre(3, 1, 2));
    // A null in a list keeps its slot as an empty reference, so the list still has three entries.
    EXPECT_THAT(bag.waypoints, ElementsAre(Ref<GameObject>(&object("Pack")), Ref<GameObject>(&object("Pack/Wolf[0]")),
                                           Ref<GameObject>()));
    EXPECT_EQ(bag.range.min, 2);
    EXPECT_EQ(bag.range.max, 1) << "a record keeps the fields the scene leaves out";
    ASSERT_EQ(bag.bands.size(), 2u);
    EXPECT_EQ(bag.bands[0].max, 2);
    EXPECT_EQ(bag.bands[1].max, 1);
    ASSERT_EQ(bag.onClick.size(), 1u);
    // The argument 4 was bound when the scene was read, so the call needs nothing but the list
    // itself.
    invokeAll(bag.onClick);
    EXPECT_THAT(journalOf("Count"), ElementsAre("Count 4 Wolf"));

    json written = writeFields(bag);
    json expected = json::parse(R"({
        "flag": true, "count": -3, "speed": 0.3, "title": "Rex", "offset": [1, 2.5], "target": [0.1, 0, -7],
        "tint": [1, 0.5, 0, 1], "mood": "Angry", "buddy": "Pack/Wolf[1]", "probe": "Pack/Wolf[1]:Probe[1]",
        "prefab": "templates/Crate.json", "scores": [3, 1, 2], "waypoints": ["Pack", "Pack/Wolf[0]", null],
        "range": {"min": 2, "max": 1}, "bands": [{"min": 1, "max": 2}, {"min": 0, "max": 1}],
        "onClick": [{"target": "Pack/Wolf[1]:Probe[0]", "method": "Count"}]})");
    // The JSON library compares whole and floating numbers by value, so 2 equals 2.0 here. How a
    // number is spelled has to be checked on the dumped text.
    EXPECT_EQ(written, expected) << written.dump();
    // 0.3f is written as 0.3, not as 0.30000001192092896.
    EXPECT_EQ(written["speed"].dump(), "0.3");
    // The library prints a floating -7 as -7.0, so whole values must be stored as integers to come
    // out this way.
    EXPECT_EQ(written["target"].dump(), "[0.1,0,-7]");
}

TEST_F(Fields, references_to_what_is_gone_write_as_null) {
    loadOrFail(R"({"objects": [{"name": "Wolf", "components": [{"type": "Probe"}]},
                               {"name": "Dog", "components": [{"type": "FieldBag", "buddy": "Wolf", "probe": "Wolf:Probe"}]}]})");
    // A frame runs between Destroy and the write, so Dog's two references are written once their
    // target has gone.
    Destroy(&object("Wolf"));
    frames(1);
    json written = writeFields(component<FieldBag>("Dog"));
    EXPECT_EQ(written["buddy"], nullptr);
    EXPECT_EQ(written["probe"], nullptr);
}

TEST(FloatFormat, the_shortest_decimal_that_reads_back_as_the_same_float) {
    struct Case {
        float value;
        const char* text;
    };
    // The table covers both sides of each choice: whole values lose the decimal point, but 1e20
    // stays in exponent form. 16777216 is 2 to the 24th, where floats begin to skip integers, and
    // negative zero is written without its sign.
    const Case cases[] = {
        {0.3f, "0.3"},          {0.1f, "0.1"},       {1.0f / 3, "0.33333334"}, {2.0f, "2"},
        {-0.0f, "0"},           {-1.5f, "-1.5"},     {1e-7f, "1e-07"},         {16777216.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},           {1e20f, "1e+20"},          {-123456.79f, "-123456.79"},
    };
    for (const Case& c : cases) {
        json j = floatJson(c.value);
        EXPECT_EQ(j.dump(), c.text);
        // The value is read as a double and narrowed, as 0.3 becomes 0.3f again. Negative zero
        // passes too, since it compares equal to zero.
        EXPECT_EQ(static_cast<float>(j.get<double>()), c.value) << c.text;
    }
    // NaN equals nothing, itself included, so it cannot join the table; only the JSON type is
    // checked.
    EXPECT_TRUE(floatJson(std::numeric_limits<float>::quiet_NaN()).is_number());
}

// --- paths ---------------------------------------------------------------------------------

class Paths : public GameTest {
protected:
    // Two roots share the name HUD and two children share Bar, so both levels need places. The
    // last Bar holds a Probe and then a LateProbe, and "fade in" is inactive and has a space in
    // its name.
    void SetUp() override {
        GameTest::SetUp();
        loadOrFail(R"({"objects": [
            {"name": "HUD", "children": [{"name": "Canvas", "children": [
                {"name": "fade in", "active": false, "components": [{"type": "Probe"}]},
                {"name": "Bar"}, {"name": "Bar", "components": [{"type": "Probe"}, {"type": "LateProbe"}]}]}]},
            {"name": "HUD"}
        ]})");
    }
};

TEST_F(Paths, name_objects_from_the_scene_root_and_same_named_siblings_by_place) {
    const std::vector<GameObject*>& roots = engine().world.activeScene()->roots();
    struct Case {
        const char* path;
        const char* found;  // its path as written back; null: none
    };
    // A bare name means the first match, so HUD finds HUD[0]. The written form adds a place only
    // among same-named siblings, which is why Canvas has none. A place past the end, negative or
    // not a number finds nothing, as does the empty path.
    const Case cases[] = {
        {"HUD", "HUD[0]"},
        {"HUD[1]", "HUD[1]"},
        {"HUD[2]", nullptr},
        {"HUD/Canvas/fade in", "HUD[0]/Canvas/fade in"},
        {"HUD/Canvas/Bar", "HUD[0]/Canvas/Bar[0]"},
        {"HUD/Canvas/Bar[1]", "HUD[0]/Canvas/Bar[1]"},
        {"HUD/Canvas/Nope", nullptr},
        {"HUD/Canvas/Bar[x]", nullptr},
        {"HUD/Canvas/Bar[-1]", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        GameObject* g = findByPath(roots, c.path);
        if (!c.found) {
            EXPECT_EQ(g, nullptr) << c.path;
            continue;
        }
        // Has to be an assertion that stops the test, because the next line dereferences the
        // pointer.
        ASSERT_NE(g, nullptr) << c.path;
        EXPECT_EQ(objectPath(*g), c.found);
    }
}

TEST_F(Paths, name_components_by_class_any_base_class_and_place) {
    GameObject& bar = object("HUD/Canvas/Bar[1]");
    EXPECT_EQ(findComponent(bar, "Probe"), bar.GetComponents<Probe>()[0]);
    // LateProbe derives from Probe, so it is the second Probe.
    EXPECT_EQ(findComponent(bar, "Probe[1]"), bar.GetComponent<LateProbe>());
    EXPECT_EQ(findComponent(bar, "LateProbe"), bar.GetComponent<LateProbe>());
    // Both probes count as Behaviours in component order, and the Transform is not counted ahead
    // of them, so place 1 is the LateProbe.
    EXPECT_EQ(findComponent(bar, "Behaviour[1]"), bar.GetComponent<LateProbe>());
    EXPECT_EQ(findComponent(bar, "Transform"), &bar.transform());
    EXPECT_EQ(findComponent(bar, "Probe[2]"), nullptr);
    EXPECT_EQ(findComponent(bar, "Nothing"), nullptr);
    // The written path uses the component's own class, not the base it was found by, and needs no
    // place because the object has one LateProbe.
    EXPECT_EQ(componentPath(*bar.GetComponent<LateProbe>()), "HUD[0]/Canvas/Bar[1]:LateProbe");

    // Splitting works on the text alone and keeps the space in the object's name. Without a colon,
    // or with either side empty, there is no result.
    auto split = splitComponentPath("HUD/Canvas/fade in:Probe");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->objectPath, "HUD/Canvas/fade in");
    EXPECT_EQ(split->component, "Probe");
    EXPECT_FALSE(splitComponentPath("HUD/Canvas"));
    EXPECT_FALSE(splitComponentPath(":Probe"));
    EXPECT_FALSE(splitComponentPath("HUD:"));
}

}  // namespace
}  // namespace hound::test
