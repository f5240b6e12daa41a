// Physics scene data: what the loader refuses and how it says so, what the dump
// shows, and the layer collision matrix of the project.
#include <gmock/gmock.h>

#include <cmath>

#include "PhysicsTest.h"
#include "engine/scene/BuildContext.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace hound::test {
namespace {

using ::testing::HasSubstr;

class PhysicsData : public PhysicsTest {};

// One faulty component and the error it must give. The component text is a whole JSON object,
// because the test places it as the sole entry of the object's "components" list. The expected
// text starts after the object's name, which the test puts in front.
struct BadCase {
    const char* name;
    const char* component;  // on an object named "Rock"
    const char* expected;   // in the error
};

class BadPhysicsData : public PhysicsTest, public ::testing::WithParamInterface<BadCase> {};

// Builds a one-object scene around the row's component and reads the loader's answer as text. The
// match is on a substring, so the loader may add words before or after it, but the object,
// component, field and reason must follow one another exactly as written.
TEST_P(BadPhysicsData, is_a_load_error_naming_the_object_component_and_field) {
    const BadCase& c = GetParam();
    std::string error = load(std::string(R"({"objects": [{"name": "Rock", "components": [)") + c.component + "]}]}");
    EXPECT_THAT(error, HasSubstr(std::string("object \"Rock\" ") + c.expected));
    EXPECT_EQ(engine().world.activeScene(), nullptr) << "nothing of the faulty scene goes live";
}

// Each row's name becomes part of the test's name through the lambda at the end, so it must be
// unique and made of letters and digits. The numbers in the messages can be checked by hand: in
// [0, 1, 3] the entry at position 2 is 3, while three vertices allow 0 to 2; 3 × 2 samples need 6
// heights and get 3; a capsule of radius 1 needs a height of at least 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadPhysicsData,
    ::testing::Values(
        BadCase{"MeshWithoutMesh", R"({"type": "MeshCollider"})",
                R"(component "MeshCollider" field "vertices": a mesh collider needs a mesh)"},
        BadCase{"MeshWithoutTriangles", R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]]})",
                R"(component "MeshCollider" field "triangles": a mesh collider that is not convex needs triangles)"},
        BadCase{"TriangleOutOfRange",
                R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 3]})",
                R"(component "MeshCollider" field "triangles": index 3 at 2 is not one of the 3 vertices)"},
        BadCase{"TerrainWithoutHeights", R"({"type": "TerrainCollider"})",
                R"(component "TerrainCollider" field "heights": a terrain collider needs heights)"},
        BadCase{"TerrainShortOfHeights", R"({"type": "TerrainCollider", "samplesX": 3, "samplesZ": 2, "heights": [0, 0, 0]})",
                R"(component "TerrainCollider" field "heights": 3 heights for 3 × 2 samples (6))"},
        BadCase{"MissingHeightField", R"({"type": "TerrainCollider", "heightField": "terrains/none.json"})",
                R"(component "TerrainCollider" field "heightField": missing height field "terrains/none.json")"},
        BadCase{"MasslessBody", R"({"type": "Rigidbody", "mass": 0})", R"(component "Rigidbody" field "mass": must be above 0 kg)"},
        BadCase{"DragOverOne", R"({"type": "Rigidbody", "drag": 2})", R"(component "Rigidbody" field "drag": must be 0..1)"},
        BadCase{"UnknownConstraint", R"({"type": "Rigidbody", "constraints": ["FreezeEverything"]})",
                R"(component "Rigidbody" field "constraints"[0]: unknown value "FreezeEverything")"},
        BadCase{"ShortCapsule", R"({"type": "CapsuleCollider", "radius": 1, "height": 1})",
                R"(component "CapsuleCollider" field "height": is end to end, so at least twice the radius)"},
        BadCase{"CapsuleAxis", R"({"type": "CapsuleCollider", "direction": "W"})",
                R"(component "CapsuleCollider" field "direction": unknown value "W" (one of: X, Y, Z))"}),
    [](const auto& info) { return std::string(info.param.name); });

// FreezeRotation is shorthand for three axes: it is read as one word but written back as X, Y and
// Z. The dump therefore lists four names for the two that were given.
TEST_F(PhysicsData, constraints_read_as_a_list_of_axes_and_dump_as_one) {
    loadOrFail(R"({"objects": [{"name": "Wolf", "components": [
        {"type": "Rigidbody", "constraints": ["FreezePositionY", "FreezeRotation"]}]}]})");
    Rigidbody& rb = body("Wolf");
    EXPECT_EQ(rb.constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(rb.freezeRotation());
    nlohmann::json dumped = writeFields(rb);
    EXPECT_EQ(dumped["constraints"],
              nlohmann::json::array({"FreezePositionY", "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"}));
    // With no constraint left the field must still be dumped, as an empty list.
    rb.setConstraints(RigidbodyConstraints::None);
    EXPECT_EQ(writeFields(rb)["constraints"], nlohmann::json::array());
}

// There is no floor, so nothing stops the fall. The expected -9.81 is what gravity adds in one
// second, which makes the 50 frames one second of simulated time, 0.02 s each. The sideways speed
// must come through unchanged.
TEST_F(PhysicsData, the_dump_shows_a_bodys_velocity_after_the_step) {
    loadOrFail(R"({"objects": [{"name": "Ball", "components": [
        {"type": "Rigidbody", "velocity": [1, 0, 0]}, {"type": "SphereCollider"}]}]})");
    frames(50);
    nlohmann::json dumped = writeFields(body("Ball"));
    EXPECT_NEAR(dumped["velocity"][0].get<float>(), 1, 1e-6f);
    EXPECT_NEAR(dumped["velocity"][1].get<float>(), -9.81f, 0.01f);
    EXPECT_EQ(dumped["isKinematic"], false);
}

class HeightFieldAssets : public PhysicsTest {
protected:
    // Keeps the base options and changes just the assets root, so that the scene "Hill" and the
    // model path below are found among the physics fixtures.
    RunOptions options() override {
        RunOptions o = PhysicsTest::options();
        o.assetsRoot = fixturesDir() / "physics";
        return o;
    }
};

TEST_F(HeightFieldAssets, a_terrain_reads_its_heights_from_a_height_field_file) {
    loadOrFail("Hill");
    frames(150);
    // Held above the middle of the slope (2 m high, rising 1 m a 2 m), the ball rests
    // where the slope's plane is 0.5 m away from its centre.
    float rise = 0.5f, up = 0.5f / std::cos(std::atan(rise));
    // The gap straight up to a tilted plane is the perpendicular gap divided by the cosine of the
    // slope: 0.5 / 0.894 is about 0.559, so the ball's centre should settle near y = 2.56, not
    // 2.5.
    EXPECT_NEAR(at("Ball").y, 2 + up, 0.03f);
}

TEST_F(HeightFieldAssets, a_mesh_collider_takes_its_triangles_from_a_model) {
    // The fir tree: a trunk under three cones of 16 faces; the middle cone (1.15 m to its
    // corners at 2.1 m, 1.7 m tall, a face straight out along +x) is the highest
    // surface 1 m out from the trunk.
    loadOrFail(R"({"objects": [{"name": "Fir", "components": [{"type": "MeshCollider", "model": "models/tree.glb"}]}]})");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 10, 0), Vec3(0, -1, 0), hit));
    // The middle of a flat face lies nearer the trunk than its corners. With 16 faces half a face
    // spans pi / 16, so the face is 1.15 × 0.981, about 1.128 m out at the cone's base.
    float faceOut = 1.15f * std::cos(kPi / 16);
    // The cone narrows evenly to its tip, so at 1 m out the height gained is 1.7 × (1 - 1 /
    // 1.128), about 0.193 m, and the hit is near y = 2.293. The face is steep: its normal has a y
    // of about 0.55, just over the bound below.
    EXPECT_NEAR(hit.point.y, 2.1f + 1.7f * (1 - 1 / faceOut), 0.002f);
    EXPECT_GT(hit.normal.y, 0.5f);
    EXPECT_FALSE(Physics::Raycast(Vec3(2, 10, 0), Vec3(0, -1, 0), hit)) << "wider than the widest cone";
}

class LayerMatrix : public PhysicsTest {};

TEST_F(LayerMatrix, layers_told_not_to_collide_pass_through_each_other) {
    loadOrFail(std::string(R"({"objects": [)") + kFloor + R"(,
        {"name": "Dog", "layer": "Dog", "position": [-2, 1, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]},
        {"name": "Wolf", "layer": "Animals", "position": [2, 1, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}
    ]})");
    // Set after loading and before the first frame, so the Dog never gets a step in which the
    // floor could hold it. The check below swaps the two layers, because the setting belongs to
    // the pair and not to an order.
    physics().IgnoreLayerCollision(engine().layers.NameToLayer("Dog"), Layers::kDefault);
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(Layers::kDefault, engine().layers.NameToLayer("Dog")));
    frames(50);
    // Without the floor the Dog drops almost 5 m in these 50 frames, far below the -1 bound. The
    // Wolf, whose layers were left alone, is the control: it must come to rest on the same floor.
    EXPECT_LT(at("Dog").y, -1.0f);
    EXPECT_NEAR(at("Wolf").y, 0.5f, 0.03f);
    // A ray still meets what the matrix keeps from colliding.
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(at("Dog") + Vec3(0, 3, 0), Vec3(0, -1, 0), hit));
}

TEST_F(LayerMatrix, the_project_lists_the_layers_each_layer_collides_with) {
    TempDir project;
    project.write("project.json", R"({"buildList": [], "layers": {"8": "Dog", "9": "Animals"},
        "gravity": [0, -9.8, 0], "collisions": {"Dog": ["Default", "Animals"], "Animals": ["Dog", "Animals", "Default"]}})");
    EXPECT_TRUE(physics().loadProject(project.path()));
    EXPECT_EQ(physics().gravity(), Vec3(0, -9.8f, 0));
    // These are the numbers the project file gives to the two names.
    int dog = 8, animals = 9;
    // A pair collides unless a layer that has a list leaves the other out. Dog and Animals name
    // each other; Default has no list, so Dog's naming it is enough; Dog does not name itself, so
    // two dogs pass through each other.
    EXPECT_FALSE(physics().GetIgnoreLayerCollision(dog, animals));
    EXPECT_FALSE(physics().GetIgnoreLayerCollision(dog, Layers::kDefault));
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(dog, dog));
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(dog, 4)) << "Water is not on the dog's list";
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(animals, 4));
    EXPECT_FALSE(physics().GetIgnoreLayerCollision(4, 4)) << "a layer not listed collides with every layer but those that refuse it";

    // Here the list's owner is accepted and the name inside the list is the fault, so the message
    // must give both: whose list it is and which name is unknown.
    project.write("project.json", R"({"buildList": [], "collisions": {"Dog": ["Wolves"]}})");
    Status read = physics().loadProject(project.path());
    EXPECT_EQ(read.code(), StatusCode::Invalid);
    EXPECT_THAT(read.message(), HasSubstr("collisions: \"Dog\": unknown layer \"Wolves\""));
}

}  // namespace
}  // namespace hound::test
