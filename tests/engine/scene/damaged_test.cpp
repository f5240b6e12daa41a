// Damaged files and numbers that do not fit, as a hostile file or a careless edit
// makes them (tests/fixtures/damaged, written by tools/make_damaged_fixtures.py):
// each is a load error that names the file and the item, never a crash, and the
// scene in play stays as it was.
#include <gmock/gmock.h>

#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::HasSubstr;

// Keeps a good scene in play under each bad load, so a test sees both the error text and whether
// the failed load disturbed anything.
class Damaged : public GameTest {
protected:
    // Starts from the base fixture's options and changes the assets folder alone, so that the
    // damaged scenes and models are found under it. The expected messages name files relative to
    // this folder, such as "models/nan_key_time.glb".
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = fixturesDir() / "damaged";
        return o;
    }

    // Loads `scene` over the yard in play: its error, once the yard is known to stay.
    std::string loadOverYard(const std::string& scene) {
        // The yard has to load and run a frame first; otherwise there would be no scene in play
        // for the failed load to spare.
        loadOrFail((fixturesDir() / "damaged" / "scenes" / "Yard.json").string());
        frames(1);
        // Takes either a file's path or the scene's JSON text itself, as the tests below pass
        // both.
        std::string error = load(scene);
        // These checks do not end the function when they fail, so the caller still gets the error
        // to compare. The name shows which scene is active, and finding "Post" shows that its
        // objects are still there.
        EXPECT_EQ(engine().world.activeScene()->name(), "Yard") << "the scene in play stays";
        EXPECT_NO_THROW(object("Post"));
        return error;
    }
};

// One damaged scene and the exact text expected for it. The message begins with its own colon,
// because it follows the path directly; a syntax error puts line and column there, as in ":4:38:".
struct DamagedFile {
    const char* scene;    // under tests/fixtures/damaged/scenes
    const char* message;  // what the error says after the scene's path
};

void PrintTo(const DamagedFile& f, std::ostream* out) { *out << f.scene; }

// WithParamInterface adds only GetParam() to a fixture that is already a test; TestWithParam would
// bring in a second Test base.
class DamagedFiles : public Damaged, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFiles, are_a_load_error_naming_the_file_and_the_item_and_leave_the_scene_in_play) {
    const DamagedFile& f = GetParam();
    std::string error = loadOverYard((fixturesDir() / "damaged" / "scenes" / f.scene).string());
    // Compares the whole message, so a change of wording in any of these errors has to be made in
    // the table too.
    EXPECT_EQ(error, std::string("scenes/") + f.scene + f.message);
}

// Several numbers sit just past a type's range: 18446744073709551615 is 2^64 - 1, and 4294967396
// is 2^32 + 100, which cut to 32 bits would pass as a plausible 100. 1e+300 fits a double but not
// a float, so the error can name the field, while 1e400 fits neither and stops the parser, which
// knows only line and column. The long name is 300 letters plus ".json", 305 bytes. Its literal
// needs the x delimiter because the text holds a parenthesis followed by a quote, which would end
// a plain raw string.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedFiles,
    ::testing::Values(
        DamagedFile{"ModelAccessorOffsetWraps.json",
                    R"(: object "Rock" component "MeshRenderer" field "model": models/accessor_offset_wraps.glb: mesh "Rock" primitive 0 POSITION: the accessor reaches past the end of its buffer)"},
        DamagedFile{"ModelViewOffsetWraps.json",
                    R"(: object "Rock" component "MeshRenderer" field "model": models/view_offset_wraps.glb: mesh "Rock" primitive 0 POSITION: the accessor reaches past the end of its buffer)"},
        DamagedFile{"ModelCountBeyondLimit.json",
                    R"(: object "Rock" component "MeshRenderer" field "model": models/count_beyond_limit.glb: mesh "Rock" primitive 0 POSITION: the accessor holds 1000000000000 elements of 3 numbers; a model's accessors hold at most 16777216 numbers)"},
        DamagedFile{"ModelNanKeyTime.json",
                    R"(: object "Rock" component "Animation" field "clips"[0]: models/nan_key_time.glb: clip "run" channel 0: key time 1 is not a finite number)"},
        DamagedFile{"ModelBufferOutside.json",
                    R"(: object "Rock" component "MeshRenderer" field "model": models/buffer_outside.glb: "/etc/passwd" lies outside the assets folder; a model reads files inside it only)"},
        DamagedFile{"ModelImageOutside.json",
                    R"(: object "Rock" component "MeshRenderer" field "model": models/image_outside.glb: "../../runner/Yard.json" lies outside the assets folder; a model reads files inside it only)"},
        DamagedFile{"ModelImageViewPastBuffer.json",
                    R"(: object "Rock" component "MeshRenderer" field "model": models/image_view_past_buffer.glb: image "0": its buffer view reaches past the end of its buffer)"},
        DamagedFile{"ModelJsonTooDeep.json",
                    R"(: object "Rock" component "MeshRenderer" field "model": models/json_too_deep.glb: its JSON nests 102 deep; a model's nests at most 64 deep)"},
        DamagedFile{"SoundClaims4Gb.json",
                    R"(: object "Speaker" component "AudioSource" field "clip": sound "sounds/claims_4gb.wav": its data chunk claims 4294967295 bytes, and the file holds 100 after its header)"},
        DamagedFile{"BeyondDouble.json", ":4:38: number overflow parsing '1e400'"},
        DamagedFile{"BeyondSingle.json",
                    R"(: object "Speaker" component "AudioSource" field "maxDistance": expected a number within ±3.4e38, got 1e+300)"},
        DamagedFile{"IntBeyond64Bits.json",
                    R"(: object "Wolf" component "FloatingHealthBars" field "Health": expected an integer from -2147483648 to 2147483647, got 18446744073709551615)"},
        DamagedFile{"ArgumentBeyond32Bits.json",
                    R"(: object "Button" component "Button" field "onClick"[0]: argument of "HitDamage": expected an integer from -2147483648 to 2147483647, got 4294967396)"},
        DamagedFile{"LayerBeyondInt.json",
                    R"(: object "Rock": layer: expected a layer name or a whole number from 0 to 31, got 1e+23)"},
        DamagedFile{"NameTooLong.json",
                    R"x(: object "(template)": template "templates/)x"
                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                    R"(.json": a name in the path is 305 bytes long; a file system takes 255)"},
        DamagedFile{"NoHealthImage.json",
                    R"(: object "Wolf" component "FloatingHealthBars" field "HealthImage": required reference left empty (Image))"},
        DamagedFile{"MaxHealthZero.json",
                    R"(: object "Wolf" component "FloatingHealthBars" field "maxhealth": expected a value from 1 to 2147483647, got 0)"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in a case's name, so ".json" is
        // cut off. What remains must be unique within the suite, so two files may not differ only
        // after their first dot.
        std::string name = info.param.scene;
        return name.substr(0, name.find('.'));
    });

// Too big to keep as a file: objects nested 100,000 deep, which a builder that
// recursed for each of them would not survive.
TEST_F(Damaged, a_required_reference_is_checked_on_an_inactive_object_too_but_not_on_a_switched_off_component) {
    // A level's animals wait inactive until the level set-up turns their level on.
    std::string error = loadOverYard(R"({"objects": [{"name": "Bar", "components": [{"type": "Image"}]},
        {"name": "Level 2", "active": false, "children": [
          {"name": "Wolf", "components": [{"type": "FloatingHealthBars", "FloatingHealths": "Bar"}]}]}]})");
    // The wolf is active itself and only its parent is not, yet it is checked, and the error gives
    // its full path. "FloatingHealths" is filled in, which leaves "HealthImage" as the empty
    // reference. A substring is matched because the scene comes as text, not from a file whose
    // path would lead the message.
    EXPECT_THAT(error, HasSubstr(R"(: object "Level 2/Wolf" component "FloatingHealthBars" field "HealthImage": )"
                                 R"(required reference left empty (Image))"));
    // The same wolf with the same empty reference, but its component is disabled: now the scene
    // has to load without an error.
    loadOrFail(R"({"objects": [{"name": "Bar", "components": [{"type": "Image"}]},
        {"name": "Wolf", "components": [{"type": "FloatingHealthBars", "enabled": false, "FloatingHealths": "Bar"}]}]})");
}

// A scene of one chain of objects `depth` deep, named o0, o1, ...
std::string chainOfObjects(int depth) {
    std::string scene = R"({"objects": [)";
    // Opens every object before closing any. Depth 2 gives o0 holding o1, whose own list of
    // children is empty; the innermost object is always named depth - 1.
    for (int i = 0; i < depth; ++i) scene += R"({"name": "o)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 0; i < depth; ++i) scene += "]}";
    return scene + "]}";
}

// Too big to keep as a file: objects nested 100,000 deep, which a builder that
// recursed for each of them would not survive.
TEST_F(Damaged, objects_nest_at_most_100_deep_and_100000_deep_are_refused_at_the_101st) {
    std::string error = loadOverYard(chainOfObjects(100000));
    // Names count from 0, so o100 is the 101st object down and the first one past the limit.
    EXPECT_THAT(error, HasSubstr(R"(: object "o100" is nested 101 deep; objects nest at most 100 deep)"));
    // The limit itself must still load. Each object adds two levels of JSON, its braces and its
    // list, so this text nests 2 + 2 × 100 = 202 deep; the limit of 64 in the table above is for a
    // model's JSON, not a scene's.
    loadOrFail(chainOfObjects(100));
    frames(1);
    // Walks the path down to the innermost object, which shows that the chain was built to its end
    // and not cut short.
    EXPECT_NO_THROW(object("o0/o1/o2/o3/o4/o5/o6/o7/o8/o9/o10/o11/o12/o13/o14/o15/o16/o17/o18/o19/o20/o21/o22/o23/o24/"
                           "o25/o26/o27/o28/o29/o30/o31/o32/o33/o34/o35/o36/o37/o38/o39/o40/o41/o42/o43/o44/o45/o46/"
                           "o47/o48/o49/o50/o51/o52/o53/o54/o55/o56/o57/o58/o59/o60/o61/o62/o63/o64/o65/o66/o67/o68/"
                           "o69/o70/o71/o72/o73/o74/o75/o76/o77/o78/o79/o80/o81/o82/o83/o84/o85/o86/o87/o88/o89/o90/"
                           "o91/o92/o93/o94/o95/o96/o97/o98/o99"));
}

}  // namespace
}  // namespace hound::test
