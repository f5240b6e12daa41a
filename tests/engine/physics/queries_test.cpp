// Ray casts: layer masks, the nearest hit first, what a hit record holds, triggers,
// rays that start inside a collider and rays without an end.
#include <gmock/gmock.h>

#include "PhysicsTest.h"
#include "engine/physics/LayerMask.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;

// Three walls across +Z on three layers, and a trigger zone in front of them.
constexpr const char* kRange = R"({"objects": [
    {"name": "Zone", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Near", "tag": "Wolf", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
    {"name": "Middle", "layer": "Ignore Raycast", "position": [0, 0, 10],
     "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
    {"name": "Far", "layer": "Animals", "position": [0, 0, 15], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]}
]})";

class Rays : public PhysicsTest {
protected:
    // Loads the range afresh for each test, so a test may move, switch off or destroy its objects.
    // The walls are 1 m thick, so their faces towards the origin are at z = 4.5, 9.5 and 14.5,
    // half a metre before their centres.
    void SetUp() override {
        PhysicsTest::SetUp();
        loadOrFail(kRange);
    }
    unsigned mask(std::initializer_list<std::string_view> names) { return engine().layers.GetMask(names); }
};

// One cast from the origin along +Z and what it should meet. With an empty expected name the
// distance is not looked at.
struct MaskCase {
    const char* name;
    std::vector<std::string_view> layers;  // empty: the default mask
    bool triggers;
    float maxDistance;
    const char* expected;  // the object met first, or "" for none
    float distance;
};

class RayMasks : public Rays, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RayMasks, a_ray_meets_the_nearest_collider_on_its_layers) {
    const MaskCase& c = GetParam();
    unsigned m = Layers::kDefaultRaycastMask;
    if (!c.layers.empty()) {
        m = 0;
        for (std::string_view l : c.layers) m |= 1u << engine().layers.NameToLayer(l);
    }
    RaycastHit hit;
    // The direction is 2 long on purpose: distances must still come out in metres, 4.5 for Near
    // and not 2.25 lengths of the direction.
    bool met = Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 2), hit, c.maxDistance, m,
                                c.triggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore);
    if (!*c.expected) {
        EXPECT_FALSE(met);
        return;
    }
    ASSERT_TRUE(met);
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // The ray runs along Z from the origin, so the hit's z equals its distance, and the face it
    // meets looks back along -Z.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
}

// The two length rows sit on either side of Near's face at 4.5: 4.4 falls short and 4.6 reaches
// it. The row with Animals alone goes through both nearer walls, and "Dog" is a layer with nothing
// on it in this scene, so even with triggers counted the ray meets nothing.
INSTANTIATE_TEST_SUITE_P(
    Masks, RayMasks,
    ::testing::Values(MaskCase{"DefaultSkipsTheTrigger", {}, false, Physics::kInfinity, "Near", 4.5f},
                      MaskCase{"TriggersCount", {}, true, Physics::kInfinity, "Zone", 1.5f},
                      MaskCase{"DefaultPassesIgnoreRaycast", {"Animals"}, false, Physics::kInfinity, "Far", 14.5f},
                      MaskCase{"IgnoreRaycastOnlyWhenAsked", {"Ignore Raycast"}, false, Physics::kInfinity, "Middle", 9.5f},
                      MaskCase{"TooShort", {}, false, 4.4f, "", 0},
                      MaskCase{"JustLongEnough", {}, false, 4.6f, "Near", 4.5f},
                      MaskCase{"NoLayer", {"Dog"}, true, Physics::kInfinity, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The ray is set off the axis by 1 in x and y so that the hit point's x and y are really tested.
// Near has no Rigidbody, hence the null body, while its collider, object and transform must be the
// very ones in the scene.
TEST_F(Rays, the_hit_record_names_the_collider_its_object_and_its_tag) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 1, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider.get(), &component<BoxCollider>("Near"));
    EXPECT_EQ(hit.gameObject(), &object("Near"));
    EXPECT_EQ(hit.tag(), "Wolf");
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.transform(), &object("Near").transform());
    EXPECT_NEAR(hit.point.x, 1, 1e-4f);
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
}

// 42 is a marker no cast here would produce, so finding it afterwards shows that a miss did not
// write to the record.
TEST_F(Rays, a_missed_ray_leaves_the_hit_record_as_it_was) {
    RaycastHit hit;
    hit.distance = 42;
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.distance, 42);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 0), hit)) << "a ray without a direction meets nothing";
}

TEST_F(Rays, RaycastAll_gives_every_collider_met_nearest_first) {
    std::vector<RaycastHit> hits = Physics::RaycastAll(Vec3(0, 0, 20), Vec3(0, 0, -1), Physics::kInfinity,
                                                       LayerMask::kEverything, QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(h.gameObject()->name());
    EXPECT_THAT(names, ElementsAre("Far", "Middle", "Near", "Zone"));
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);

    // The array's size is the limit on the hits written, and the return value is how many were.
    RaycastHit two[2];
    EXPECT_EQ(Physics::RaycastNonAlloc(Vec3(0, 0, 20), Vec3(0, 0, -1), two), 2);
    EXPECT_EQ(two[0].gameObject()->name(), "Far");
    EXPECT_EQ(two[1].gameObject()->name(), "Near");  // the default mask skips "Ignore Raycast"
}

// The start is the centre of Near. The next wall, Middle, is left out by the default mask, so Far
// is the first that counts.
TEST_F(Rays, a_ray_that_starts_inside_a_collider_does_not_meet_it) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 5), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Far");
}

TEST_F(Rays, a_ray_without_an_end_reaches_the_far_side_of_the_world) {
    object("Far").transform().setPosition(Vec3(0, 0, 900));
    // No frame runs between the move and the cast, so the new position has to be handed to physics
    // here. Far's near face is then at 899.5, which is 888.5 m from the start at z = 11.
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 11), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Far");
    EXPECT_NEAR(hit.distance, 888.5f, 0.02f);
}

TEST_F(Rays, a_collider_switched_off_is_not_met_and_a_new_one_is_met_at_once) {
    object("Near").SetActive(false);
    object("Zone").SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Far");
    // The object is made between two casts with no frame and no sync, and must be found all the
    // same. Its sphere is met at 3 - 0.5 = 2.5, in front of Far.
    GameObject& post = engine().world.createObject("Post");
    post.transform().setPosition(Vec3(0, 0, 3));
    post.AddComponent<SphereCollider>();
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject(), &post);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST_F(Rays, a_hit_kept_across_frames_goes_dead_with_its_collider) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, Physics::kInfinity, Layers::kDefaultRaycastMask,
                                 QueryTriggerInteraction::Ignore));
    ASSERT_EQ(hit.gameObject(), &object("Near"));
    Destroy(&object("Near"));
    // The frame lets the destruction take effect. A record kept by game code must then read as
    // empty, with a null object and a blank tag, and not reach into the destroyed collider.
    frames(1);
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.gameObject(), nullptr);
    EXPECT_EQ(hit.tag(), "");
}

}  // namespace
}  // namespace hound::test
