// Transforms: the hierarchy, local and world poses, reparenting, turning and
// the conversions between spaces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/Paths.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;

// An absolute tolerance for vector components, which pick up rounding from rotation and scale.
// Angles are compared in degrees with a wider one.
constexpr float kTol = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

// Euler angles read back in [0, 360), and 360 reads as 0.
void expectAngles(Vec3 actual, Vec3 expected, const char* what) {
    // The range is checked on its own, because the distance below goes around the circle and would
    // accept -90 for 270.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(actual[i], 0.0f) << what;
        EXPECT_LT(actual[i], 360.0f) << what;
        // The shorter way around: 359.999 against 0 gives d = 359.999, and 360 - d = 0.001 passes.
        float d = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        EXPECT_LT(std::min(d, 360.0f - d), 1e-2f) << what << " axis " << i << ": " << actual[i];
    }
}

// A truck at (10, 0, 0) turned 90 degrees to the right, scaled 2, with a crate
// one metre in front of it.
class Transforms : public GameTest {
protected:
    // The base set-up comes first, as the scene is loaded into what it prepares.
    void SetUp() override {
        GameTest::SetUp();
        loadOrFail(R"({"objects": [
            {"name": "Truck", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
             "children": [{"name": "Crate", "position": [0, 0, 1]}]},
            {"name": "Dog", "position": [1, 2, 3]},
            {"name": "Pen", "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]}
        ]})");
    }
    // Looks the path up anew on each call. A test that reparents an object must hold on to the
    // reference, since its path changes: "Dog" becomes "Truck/Dog".
    Transform& t(std::string_view path) { return object(path).transform(); }
};

TEST_F(Transforms, a_child_lives_in_its_parents_space) {
    // Yaw 90 turns +Z forward to +X; scale 2 doubles the metre.
    expectNear(t("Truck/Crate").position(), Vec3(12, 0, 0), "crate");
    expectNear(t("Truck").forward(), Vec3(1, 0, 0), "forward");
    expectNear(t("Truck").right(), Vec3(0, 0, -1), "right");
    expectNear(t("Truck").up(), Vec3(0, 1, 0), "up");
    expectNear(t("Truck/Crate").lossyScale(), Vec3(2, 2, 2), "scale");
    expectAngles(t("Truck/Crate").eulerAngles(), Vec3(0, 90, 0), "crate turned with the truck");

    t("Truck").setPosition(Vec3(0, 5, 0));
    expectNear(t("Truck/Crate").position(), Vec3(2, 5, 0), "moved with its parent");
    // The flag is set on the child although only its parent was written to.
    EXPECT_TRUE(t("Truck/Crate").hasChanged);
}

// Counts the moves each watched transform is told of.
struct MoveLog final : TransformWatcher {
    std::vector<std::string> moved;
    void transformChanged(Transform& t) override { moved.push_back(t.gameObject().name()); }
};

// A watcher that writes a pose itself must not be told of that same write, or it would take its
// own result for a script's move. Children moved along with it are still reported.
TEST_F(Transforms, a_watcher_hears_of_every_move_but_its_own_write_back) {
    MoveLog log;
    t("Truck").setWatcher(&log);
    t("Truck/Crate").setWatcher(&log);

    t("Truck").setPositionAndRotation(Vec3(0, 5, 0), Quat(1, 0, 0, 0));
    EXPECT_THAT(log.moved, ElementsAre("Truck", "Crate")) << "a script's move reaches the watcher, and the child's";

    log.moved.clear();
    // Cleared so that the check further down shows the watcher's write sets the flag again: only
    // the notice is held back, not the mark.
    t("Truck").hasChanged = false;
    t("Truck").setPositionAndRotationByWatcher(Vec3(3, 0, 0), angleAxis(90, kUp));
    EXPECT_THAT(log.moved, ElementsAre("Crate")) << "the watcher's own move is not told back to it; the child moved with it";
    EXPECT_TRUE(t("Truck").hasChanged);
    expectNear(t("Truck").position(), Vec3(3, 0, 0), "placed");
    expectNear(t("Truck/Crate").position(), Vec3(5, 0, 0), "the crate went along, a metre ahead at scale 2");

    log.moved.clear();
    // The crate has no children and its parent stays put, so nothing is left to report.
    t("Truck/Crate").setPositionAndRotationByWatcher(Vec3(0, 0, 0), Quat(1, 0, 0, 0));
    EXPECT_TRUE(log.moved.empty());
    expectNear(t("Truck/Crate").position(), Vec3(0, 0, 0), "a child placed in world space under its parent");
    // The log is a local of this test and the scene outlives the test body, so both transforms
    // must let go of it before it is destroyed.
    t("Truck").setWatcher(nullptr);
    t("Truck/Crate").setWatcher(nullptr);
}

// A point is scaled, turned, then moved: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (12, 0,
// 0). A vector leaves out the move, a direction leaves out the scale too, and the inverses undo
// the steps in reverse order.
TEST_F(Transforms, conversions_between_spaces) {
    Transform& truck = t("Truck");
    expectNear(truck.TransformPoint(Vec3(0, 0, 1)), Vec3(12, 0, 0), "point");
    expectNear(truck.InverseTransformPoint(Vec3(12, 0, 0)), Vec3(0, 0, 1), "inverse point");
    expectNear(truck.TransformDirection(Vec3(0, 0, 1)), Vec3(1, 0, 0), "direction ignores scale");
    expectNear(truck.InverseTransformDirection(Vec3(1, 0, 0)), Vec3(0, 0, 1), "inverse direction");
    expectNear(truck.TransformVector(Vec3(0, 0, 1)), Vec3(2, 0, 0), "vector takes scale");
}

struct ReparentCase {
    bool worldPositionStays;
    Vec3 worldPosition;  // of the dog once under the truck
    Vec3 localPosition;
};

class Reparenting : public Transforms, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(Reparenting, keeps_the_world_pose_or_the_local_one) {
    const ReparentCase& c = GetParam();
    Transform& dog = t("Dog");
    dog.SetParent(&t("Truck"), c.worldPositionStays);
    EXPECT_EQ(dog.parent(), &t("Truck"));
    expectNear(dog.position(), c.worldPosition, "world");
    expectNear(dog.localPosition(), c.localPosition, "local");
    if (c.worldPositionStays) {
        expectAngles(dog.eulerAngles(), Vec3(0, 0, 0), "world rotation kept");
        // Under a parent scaled by 2, the dog's local scale must become 0.5 for this to hold.
        expectNear(dog.lossyScale(), Vec3(1, 1, 1), "world scale kept");
    } else {
        expectAngles(dog.eulerAngles(), Vec3(0, 90, 0), "local rotation kept");
    }
    // Reparented objects leave the roots and keep the rest in order.
    std::vector<std::string> roots;
    for (GameObject* r : engine().world.activeScene()->roots()) roots.push_back(r->name());
    EXPECT_THAT(roots, ElementsAre("Truck", "Pen"));
    EXPECT_EQ(objectPath(dog.gameObject()), "Truck/Dog");

    // The reference still works after the move, and the dog keeps its world position whichever way
    // it was attached before.
    dog.SetParent(nullptr, true);
    expectNear(dog.position(), c.worldPosition, "back at the root where it stood");
    // An object that returns to the roots goes to the end, not back to its old place between Truck
    // and Pen.
    EXPECT_EQ(engine().world.activeScene()->roots().back(), &dog.gameObject());
}

// The first case traced: (1, 2, 3) less the truck's (10, 0, 0) is (-9, 2, 3); turning back by 90
// degrees gives (-3, 2, -9); halving gives (-1.5, 1, -4.5).
INSTANTIATE_TEST_SUITE_P(WorldOrLocal, Reparenting,
                         ::testing::Values(
                             // Kept in world space: (1,2,3) seen from the turned, doubled truck.
                             ReparentCase{true, Vec3(1, 2, 3), Vec3(-1.5f, 1, -4.5f)},
                             // Kept in local space: (1,2,3) in the truck's space is 2*(3,2,-1) + (10,0,0).
                             ReparentCase{false, Vec3(16, 4, -2), Vec3(1, 2, 3)}));

TEST_F(Transforms, a_transform_cannot_become_a_child_of_its_own_descendant) {
    // The call runs in a child process that is expected to die with this text, so the hierarchy in
    // the test's own process is never touched.
    EXPECT_DEATH(t("Truck").SetParent(&t("Truck/Crate")), "its own descendant");
}

TEST_F(Transforms, children_keep_their_order_and_are_found_by_name) {
    Transform& pen = t("Pen");
    EXPECT_EQ(pen.childCount(), 3);
    EXPECT_EQ(pen.Find("B"), &t("Pen/B"));
    EXPECT_EQ(t("Truck").Find("Crate"), &t("Truck/Crate"));
    // Find looks below the transform it is called on, so a crate under the truck is not found from
    // the pen.
    EXPECT_EQ(pen.Find("Crate"), nullptr);
    // Moving C to the front shifts the others back by one and keeps their order, which takes B
    // from index 1 to 2.
    t("Pen/C").SetSiblingIndex(0);
    std::vector<std::string> names;
    for (Transform* c : pen.children()) names.push_back(c->gameObject().name());
    EXPECT_THAT(names, ElementsAre("C", "A", "B"));
    EXPECT_EQ(t("Pen/B").GetSiblingIndex(), 2);
    EXPECT_TRUE(t("Pen/B").IsChildOf(pen));
    EXPECT_FALSE(pen.IsChildOf(t("Pen/B")));
    EXPECT_EQ(&t("Truck/Crate").root(), &t("Truck"));
}

struct EulerCase {
    Vec3 written;
    Vec3 readBack;
};

class EulerReadBack : public Transforms, public ::testing::WithParamInterface<EulerCase> {};

// The dog is a root without a turned parent, so its local and world angles must agree.
TEST_P(EulerReadBack, lies_in_zero_to_360) {
    Transform& dog = t("Dog");
    dog.setLocalEulerAngles(GetParam().written);
    expectAngles(dog.localEulerAngles(), GetParam().readBack, "local");
    expectAngles(dog.eulerAngles(), GetParam().readBack, "world");
}

// Whole turns are added or taken away: -90 + 360 = 270 and 450 - 360 = 90. The case with three
// different angles fails if writing and reading apply the axes in different orders.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBack,
                         ::testing::Values(EulerCase{Vec3(0, -90, 0), Vec3(0, 270, 0)},
                                           EulerCase{Vec3(0, 450, 0), Vec3(0, 90, 0)},
                                           EulerCase{Vec3(-30, 0, 0), Vec3(330, 0, 0)},
                                           EulerCase{Vec3(10, 20, 30), Vec3(10, 20, 30)},
                                           EulerCase{Vec3(0, 0, -45), Vec3(0, 0, 315)},
                                           EulerCase{Vec3(0, 360, 0), Vec3(0, 0, 0)}));

TEST_F(Transforms, look_at_points_forward_at_the_target) {
    Transform& dog = t("Dog");
    dog.LookAt(Vec3(1, 2, 10));
    expectNear(dog.forward(), Vec3(0, 0, 1), "straight ahead");
    // The target lies 6 m along -X from the dog at (1, 2, 3). Yaw 90 faces +X, so the opposite
    // heading reads 270.
    dog.LookAt(Vec3(-5, 2, 3));
    expectNear(dog.forward(), Vec3(-1, 0, 0), "to the left");
    expectAngles(dog.eulerAngles(), Vec3(0, 270, 0), "heading");
    dog.LookAt(t("Truck"));
    // The truck at (10, 0, 0) less the dog at (1, 2, 3) is (9, -2, -3), so the dog also pitches
    // down.
    expectNear(dog.forward(), glm::normalize(Vec3(9, -2, -3)), "at the truck");
    // Looking at its own position keeps the rotation.
    Quat before = dog.rotation();
    // The offset is zero here and gives no direction to face; normalizing it would divide by zero.
    dog.LookAt(dog.position());
    expectNear(dog.rotation() * kForward, before * kForward, "unchanged");
}

TEST_F(Transforms, rotate_in_its_own_space_or_the_worlds) {
    Transform& crate = t("Truck/Crate");  // its parent is turned 90 degrees
    // The turn is added in the crate's own space: local yaw goes from 0 to 90, and the parent's 90
    // brings the world yaw to 180.
    crate.Rotate(Vec3(0, 90, 0));
    expectAngles(crate.localEulerAngles(), Vec3(0, 90, 0), "self");
    expectAngles(crate.eulerAngles(), Vec3(0, 180, 0), "self, seen from the world");

    Transform& dog = t("Dog");
    dog.setLocalEulerAngles(Vec3(0, 90, 0));
    dog.Rotate(Vec3(90, 0, 0), Space::Self);  // its own right axis is the world's -Z
    // Positive pitch lowers the nose, so forward goes from the world's +X to straight down.
    expectNear(dog.forward(), Vec3(0, -1, 0), "nose down about its own right");
    // Back to the same start, so that the world-space turn is judged apart from the one before.
    dog.setLocalEulerAngles(Vec3(0, 90, 0));
    dog.Rotate(Vec3(1, 0, 0), 90, Space::World);  // the world's +X is its forward
    expectNear(dog.forward(), Vec3(1, 0, 0), "rolled about the world's X, still facing it");
    expectNear(dog.up(), Vec3(0, 0, 1), "rolled");
}

TEST_F(Transforms, rotate_around_a_point_moves_and_turns) {
    Transform& dog = t("Dog");
    // One metre from the pivot and unturned, so the move and the turn can each be read off
    // directly.
    dog.setPosition(Vec3(1, 0, 0));
    dog.setRotation(kIdentity);
    dog.RotateAround(Vec3(0, 0, 0), kUp, 90);
    // Positive yaw turns +X toward -Z.
    expectNear(dog.position(), Vec3(0, 0, -1), "position");
    expectAngles(dog.eulerAngles(), Vec3(0, 90, 0), "rotation");
}

TEST_F(Transforms, translate_in_its_own_space_or_the_worlds) {
    Transform& truck = t("Truck");
    // The step follows the truck's rotation but not its scale: x goes from 10 to 11, where
    // TransformVector would have made it 12.
    truck.Translate(Vec3(0, 0, 1));
    expectNear(truck.position(), Vec3(11, 0, 0), "forward is +X, and a metre stays a metre");
    truck.Translate(Vec3(0, 0, 1), Space::World);
    expectNear(truck.position(), Vec3(11, 0, 1), "world");
}

}  // namespace
}  // namespace hound::test
