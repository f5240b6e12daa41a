// Copying a live object: what the copy holds, where it stands, what it refers to.
#include <gtest/gtest.h>

#include "engine/scene/Paths.h"
#include "engine/scene/Template.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

class Copying : public GameTest {};

TEST_F(Copying, a_copy_takes_the_fields_as_they_are_now_and_its_own_pose) {
    loadOrFail(R"({"objects": [
        {"name": "Buddy"},
        {"name": "Effect", "tag": "SPVFX", "layer": "Animals", "position": [1, 2, 3], "components": [
            {"type": "FieldBag", "speed": 0.5, "buddy": "Buddy", "scores": [1, 2]}],
         "children": [{"name": "Spark", "active": false, "position": [0, 1, 0]}]}]})");
    GameObject& original = object("Effect");
    original.GetComponent<FieldBag>()->count = 7;  // changed in play: the copy sees it

    GameObject& copy = Instantiate(original, Vec3(10, 0, 0), Quat(1, 0, 0, 0));

    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.name(), "Effect");
    EXPECT_EQ(copy.tag(), "SPVFX");
    EXPECT_EQ(copy.layer(), engine().layers.NameToLayer("Animals"));
    EXPECT_EQ(copy.transform().position(), Vec3(10, 0, 0));
    auto* bag = copy.GetComponent<FieldBag>();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->count, 7);
    EXPECT_FLOAT_EQ(bag->speed, 0.5f);
    EXPECT_EQ(bag->scores, (std::vector<int>{1, 2}));
    EXPECT_EQ(bag->buddy.get(), &object("Buddy"));  // outside references are kept
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& spark = copy.transform().GetChild(0)->gameObject();
    EXPECT_FALSE(spark.activeSelf());
    EXPECT_EQ(spark.transform().position(), Vec3(10, 1, 0));
    // The original is untouched.
    EXPECT_EQ(original.transform().position(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace hound::test
